/*
 * Tests the shortcut panel of the main window: saving shortcuts and reading them back in a new
 * window on the same settings file, clearing and loading them, and creating, editing and removing
 * a button through its modal editor. The fixture keeps a temporary program directory, a company
 * state with no company opened, scripted answers, a settings file in that directory and a data
 * session over all of them. start builds and shows a new main window on these each time it is
 * called.
 */
#include "books/companystate.h"
#include "books/datasession.h"
#include "store/settingsstore.h"
#include "modalhelper.h"
#include "shell/hauptfenster.h"
#include "shell/shortcutpanel.h"
#include "support/testenv.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace kx::gui {
namespace {

class ShortcutTest : public ::testing::Test {
protected:
    // The state's program directory points into the temporary directory that also holds the
    // settings file.
    ShortcutTest() { state.Programmverzeichnis = dir.path(); }

    // A fresh main window on the same settings, as after a restart.
    std::unique_ptr<THauptfenster> start()
    {
        auto w = std::make_unique<THauptfenster>(session, ui, settings);
        w->show();
        return w;
    }
    static ShortcutPanel* panel(THauptfenster& w) { return w.findChild<ShortcutPanel*>(QStringLiteral("PA_EigeneVerknuepfungen")); }

    // Members are built in declaration order, so dir exists before settings names a file in it,
    // and session receives the state, ui and settings declared above it.
    test::TempDir dir;
    CompanyState state;
    ScriptedQuestions ui;
    SettingsStore settings{dir.filePath(QStringLiteral("einstellungen.ini"))};
    DataSession session{state, ui, settings};
};

TEST_F(ShortcutTest, SavedShortcutsComeBackAfterARestart)
{
    {
        auto w = start();
        ShortcutPanel* p = panel(*w);
        // Four shortcuts: one bound to an existing action, a file with image 45, an address with
        // image 0, and one that names an action which does not exist.
        p->setShortcuts({{QString(), QString(), QStringLiteral("Action_Optionen"), 0},
                         {QStringLiteral("preise.ods"), QStringLiteral("/home/buero/preise.ods"), QString(), 45},
                         {QStringLiteral("www.elster.de"), QStringLiteral("www.elster.de"), QString(), 0},
                         {QStringLiteral("Alt"), QStringLiteral("www.alt.de"), QStringLiteral("Action_Gibtsnicht"), 0}});
        // The save action stores the panel before the window is destroyed, so the second window
        // can read it back.
        w->action(QStringLiteral("Action_Outlook_Save"))->trigger();
    }
    auto w = start();
    const QList<QToolButton*> buttons = panel(*w)->buttons();
    ASSERT_EQ(buttons.size(), 4);
    // A shortcut with an existing action is bound to the new window's own QAction, not to the
    // destroyed window's action.
    EXPECT_EQ(buttons.at(0)->defaultAction(), w->action(QStringLiteral("Action_Optionen")));
    EXPECT_EQ(buttons.at(1)->text(), QStringLiteral("preise.ods"));
    EXPECT_EQ(buttons.at(1)->toolTip(), QStringLiteral("/home/buero/preise.ods"));
    EXPECT_EQ(buttons.at(2)->text(), QStringLiteral("www.elster.de"));
    EXPECT_EQ(panel(*w)->shortcuts().at(2).imageIndex, 0);
    // An action that no longer exists leaves an address shortcut.
    EXPECT_EQ(buttons.at(3)->defaultAction(), nullptr);
    EXPECT_EQ(buttons.at(3)->text(), QStringLiteral("Alt"));
    EXPECT_TRUE(panel(*w)->shortcuts().at(3).action.isEmpty());
    // 40 pixels high, 10 from the left, 50 apart.
    EXPECT_EQ(buttons.at(1)->geometry().topLeft(), QPoint(10, 60));
    EXPECT_EQ(buttons.at(1)->height(), 40);

    w->action(QStringLiteral("Action_Outlook_Clear"))->trigger();
    EXPECT_TRUE(panel(*w)->buttons().isEmpty());
    // Load reads the saved shortcuts back from settings and restores all four after the clear.
    w->action(QStringLiteral("Action_Outlook_Load"))->trigger();
    EXPECT_EQ(panel(*w)->buttons().size(), 4);
}

TEST_F(ShortcutTest, NewButtonIsSetInTheEditorAndRemovedThere)
{
    auto w = start();
    w->action(QStringLiteral("Action_Outlook_New"))->trigger();
    ASSERT_EQ(panel(*w)->buttons().size(), 1);
    QToolButton* b = panel(*w)->buttons().first();
    // A new button starts unset, with a caption that points to the right mouse button.
    EXPECT_EQ(b->text(), QStringLiteral("rechte Maustaste"));

    // The editor is modal and blocks the click below, so its checks are queued first; its action
    // list holds only enabled actions, so the disabled update action is absent.
    test::onNextModal([](QWidget* editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Verknüpfung einstellen"));
        auto* actions = editor->findChild<QComboBox*>(QStringLiteral("CB_Aktion"));
        EXPECT_GE(actions->findText(QStringLiteral("Action_Optionen--> Optionen")), 0);
        EXPECT_LT(actions->findText(QStringLiteral("Action_OnlineUpdate--> Onlineupdate")), 0); // disabled
        editor->findChild<QRadioButton*>(QStringLiteral("RB_Internet"))->setChecked(true);
        editor->findChild<QLineEdit*>(QStringLiteral("ED_Internet"))->setText(QStringLiteral("www.zem-software.de"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("BB_Umsetzen")), Qt::LeftButton);
    });
    QTest::mouseClick(b, Qt::LeftButton); // an unset button opens the editor
    EXPECT_EQ(b->text(), QStringLiteral("www.zem-software.de"));
    // An address shortcut gets image index 0.
    EXPECT_EQ(panel(*w)->shortcuts().first().imageIndex, 0);

    test::onNextModal([](QWidget* editor) {
        // The editor opens again on the same button and shows the kind set before; deleting there
        // removes the button from the panel.
        EXPECT_TRUE(editor->findChild<QRadioButton*>(QStringLiteral("RB_Internet"))->isChecked());
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("BB_Loeschen")), Qt::LeftButton);
    });
    QTest::mouseClick(b, Qt::RightButton); // the right mouse button edits any shortcut
    EXPECT_TRUE(panel(*w)->buttons().isEmpty());
}

} // namespace
} // namespace kx::gui
