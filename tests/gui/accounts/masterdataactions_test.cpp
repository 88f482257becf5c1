#include "accounts/tbuchungstexte.h"
#include "shell/companyactions.h"
#include "core/books/sessionfixture.h"
#include "shell/documentarea.h"
#include "shell/hauptfenster.h"
#include "gui/shell/modalhelper.h"

#include <QAction>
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
    window.companyOpened(companyActions(state));
    window.show();

    for (const char* name : {"Action_Kostenstellen", "Action_Kostentraeger", "Action_Buchungstexte"})
        EXPECT_TRUE(window.action(name)->isEnabled()) << name;

    window.action("Action_Kostenstellen")->trigger();
    window.action("Action_Kostentraeger")->trigger();
    QStringList captions;
    for (QMdiSubWindow* sub : window.documentArea()->subWindowList())
        captions.append(sub->widget()->windowTitle());
    EXPECT_EQ(captions, (QStringList{"Kostenstellen", "Kostenträger"})) << "document windows";

    bool shown = false;
    test::onNextModal([&shown](QWidget* w) {
        shown = w->objectName() == "TBuchungstexte";
        QTest::mouseClick(w->findChild<QPushButton*>("BB_OK"), Qt::LeftButton);
    });
    window.action("Action_Buchungstexte")->trigger();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace kx::gui
