/*
 * Checks that the main window, after companyOpened with default CompanyActions, enables the four
 * account editor actions and the account list action, and that they open the right windows. The
 * editor opens as a modal window, answered through onNextModal by closing it; the account list
 * opens as a document window in the main window's document area.
 */
#include "accountwindowsfixture.h"
#include "shell/companyactions.h"

#include "accounts/tkontenbearbeitung.h"
#include "accounts/tkontoansicht.h"
#include "gui/shell/modalhelper.h"
#include "shell/documentarea.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPushButton>

namespace kx::gui {
namespace {

using AccountActionsTest = test::AccountWindowsFixture;

// The account actions of the main window open the editor (modal, per account
// group) and the account list (a document window).
TEST_F(AccountActionsTest, MainWindowOpensTheAccountWindows)
{
    THauptfenster window(*session, ui, settings);
    window.companyOpened(CompanyActions{});
    window.show();

    for (const char* name : {"Action_KontenCFG_alle", "Action_KontenCFG_Sach", "Action_KontenCFG_Debitoren",
                             "Action_KontenCFG_Kreditoren", "Action_Kontenliste"})
        EXPECT_TRUE(window.action(QString::fromUtf8(name))->isEnabled()) << name;

    QString opened;
    // Registered before the trigger; it records object name and title, then closes the editor with
    // BB_Schliessen.
    test::onNextModal([&opened](QWidget* w) {
        opened = w->objectName() + QLatin1Char('|') + w->windowTitle();
        w->findChild<QPushButton*>(QStringLiteral("BB_Schliessen"))->click();
    });
    window.action(QStringLiteral("Action_KontenCFG_Debitoren"))->trigger();
    EXPECT_EQ(opened, QStringLiteral("TKontenbearbeitung|Kontenbearbeitung"));

    window.action(QStringLiteral("Action_Kontenliste"))->trigger();
    // Exactly one document window is expected, since the modal editor was closed before the list
    // opened.
    const auto windows = window.documentArea()->subWindowList();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(qobject_cast<TKontoansicht*>(windows.first()->widget()));
    EXPECT_EQ(windows.first()->widget()->windowTitle(), QStringLiteral("Kontoansicht"));
}

} // namespace
} // namespace kx::gui
