#include "core/books/sessionfixture.h"
#include "gui/shell/modalhelper.h"
#include "posting/tbuchen.h"
#include "shell/companyactions.h"
#include "shell/documentarea.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace kx::gui {
namespace {

struct PostingActionsTest : test::SessionFixture {};

// The main window opens every posting window of the open year; the posting
// window gets its links, so none of its actions stays disabled for want of
// a window.
TEST_F(PostingActionsTest, TheMainWindowOpensThePostingWindowsWithTheirLinks)
{
    const CompanyResult created = create("Muster Elektro GmbH");
    ASSERT_TRUE(created.ok) << created.problem.toStdString();
    ASSERT_TRUE(session->chooseCompany(created.mandant).ok());
    THauptfenster window(*session, ui, settings);
    window.companyOpened(companyActions(state));
    window.show();

    for (const char* name : {"Action_Stapelbuchen", "Action_Dialog", "Action_StapelAusbuchen", "Action_Macros",
                             "Action_OP_Deb", "Action_OP_Kred"}) {
        ASSERT_TRUE(window.action(name)->isEnabled()) << name;
        window.action(name)->trigger();
    }
    QStringList names;
    for (QMdiSubWindow* sub : window.documentArea()->subWindowList())
        names.append(sub->widget()->objectName());
    EXPECT_EQ(names, (QStringList{"TBuchen", "TBuchen", "TFM_Stapelwandel", "TMacros", "TOP_Ver", "TOP_Ver"}));

    auto* batch = qobject_cast<TBuchen*>(window.documentArea()->subWindowList().first()->widget());
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->windowTitle(), "Stapelbuchen");
    for (const char* name : {"Action_Splitt", "Action_Marco", "Action_OPAusbuchen"})
        EXPECT_TRUE(batch->findChild<QAction*>(name)->isEnabled()) << name;

    // Typing an account follows it in the main window's account list; the
    // mask's place is the program's option.
    auto* soll = batch->findChild<QLineEdit*>("TSoll");
    soll->setFocus();
    QTest::keyClicks(soll, "84");
    EXPECT_EQ(window.findChild<QLineEdit*>("ED_Suche")->text(), "84");
    const bool below = state.posting.tableBelow;
    batch->findChild<QAction*>("Action_BuchungsmaskeTauschen")->trigger();
    EXPECT_EQ(state.posting.tableBelow, !below);

    bool shown = false;
    test::onNextModal([&shown](QWidget* w) {
        shown = w->objectName() == "TFM_Belegnummer";
        w->close();
    });
    window.action("Action_Belegnummern")->trigger();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace kx::gui
