/*
 * Drives the main window over a freshly created and chosen company. The cost-centre, cost-unit and
 * posting-text actions are enabled; the first two open document windows in the document area, and
 * the third opens a modal window. The second test checks that OK on a document window removes its
 * sub-window frame too, and that the frame carries the application icon.
 */
#include "accounts/tbuchungstexte.h"
#include "common/applicationicon.h"
#include "shell/companyactions.h"
#include "core/books/sessionfixture.h"
#include "shell/documentarea.h"
#include "shell/hauptfenster.h"
#include "gui/shell/modalhelper.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace kx::gui {
namespace {

struct MasterDataActionsTest : test::SessionFixture {};

TEST_F(MasterDataActionsTest, TheMainWindowOpensTheMasterDataWindowsOfTheOpenYear)
{
    const CompanyResult created = create("Muster Elektro GmbH");
    ASSERT_TRUE(created.ok) << created.problem.toStdString();
    const OpenedYear opened = session->chooseCompany(created.mandant);
    ASSERT_TRUE(opened.ok());
    THauptfenster window(*session, ui, settings);
    // Passing the actions built from the session state to companyOpened is what enables the
    // company's menu actions checked below.
    window.companyOpened(companyActions(state));
    window.show();

    for (const char* name : {"Action_Kostenstellen", "Action_Kostentraeger", "Action_Buchungstexte"})
        EXPECT_TRUE(window.action(name)->isEnabled()) << name;

    window.action("Action_Kostenstellen")->trigger();
    window.action("Action_Kostentraeger")->trigger();
    QStringList captions;
    for (QMdiSubWindow* sub : window.documentArea()->subWindowList())
        captions.append(sub->widget()->windowTitle());
    // The titles come in the order the windows were opened.
    EXPECT_EQ(captions, (QStringList{"Kostenstellen", "Kostenträger"})) << "document windows";

    bool shown = false;
    // The handler is registered before trigger() because the modal window's exec() blocks
    // trigger() until the handler clicks OK.
    test::onNextModal([&shown](QWidget* w) {
        shown = w->objectName() == "TBuchungstexte";
        QTest::mouseClick(w->findChild<QPushButton*>("BB_OK"), Qt::LeftButton);
    });
    window.action("Action_Buchungstexte")->trigger();
    EXPECT_TRUE(shown);
}

// "OK" closed the cost-centre window but left its empty frame in the document
// area, hiding the start page until the frame was closed by hand.
TEST_F(MasterDataActionsTest, OkClosesTheWholeDocumentWindow)
{
    const CompanyResult created = create("Muster Elektro GmbH");
    ASSERT_TRUE(created.ok) << created.problem.toStdString();
    ASSERT_TRUE(session->chooseCompany(created.mandant).ok());
    THauptfenster window(*session, ui, settings);
    window.companyOpened(companyActions(state));
    // The icon must be installed before the windows open so that the sub-window picks it up; equal
    // cacheKeys mean the same icon.
    installApplicationIcon();
    ASSERT_FALSE(applicationIcon().isNull()) << "the icon is built into the program";
    window.show();

    for (const char* name : {"Action_Kostenstellen", "Action_Kostentraeger"}) {
        window.action(name)->trigger();
        // Exactly one sub-window each time shows that the previous window's frame has gone.
        ASSERT_EQ(window.documentArea()->subWindowList().size(), 1) << name;
        QWidget* sub = window.documentArea()->subWindowList().first();
        EXPECT_EQ(sub->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey()) << "the program's icon";
        QTest::mouseClick(sub->findChild<QPushButton*>("BB_OK"), Qt::LeftButton);
        // The closed frame is deleted through a posted DeferredDelete event, so isEmpty() would
        // still see it unless those events are delivered first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.documentArea()->isEmpty()) << name;
    }
}

} // namespace
} // namespace kx::gui
