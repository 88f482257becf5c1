/*
 * Checks the main window's actions, menus, tool bar, navigation bar, document stack and shutdown
 * against the action table and the settings store; no company is open unless a test sets the
 * state. ProgramDir points the program directory at a fresh temporary directory. ScriptedQuestions
 * answers the window's questions from a queue and records them, and onNextModal scripts the next
 * modal dialog. Most tests trigger actions or close the window, then read back the shared
 * CompanyState, the settings file or widgets found by object name. Document windows here are plain
 * widgets added through addDocumentWindow.
 */
#include "books/companystate.h"
#include "shell/companyactions.h"
#include "books/datasession.h"
#include "store/settingsstore.h"
#include "modalhelper.h"
#include "shell/actiontable.h"
#include "shell/documentarea.h"
#include "shell/hauptfenster.h"
#include "shell/navigationbar.h"
#include "shell/guiquestions.h"
#include "shell/startpage.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QFile>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace kx::gui {
namespace {

// The program directory P is a fresh temporary directory; no company is open.
struct ProgramDir {
    // Every test starts from a program directory with nothing in it.
    ProgramDir() { state.Programmverzeichnis = dir.path(); }
    test::TempDir dir;
    CompanyState state;
};

// Base classes are constructed before members, so dir and state exist by the time settings,
// session and window are built from them.
class MainWindowTest : public ::testing::Test, protected ProgramDir {
protected:

    // Returns null when the window has no action of that name.
    QAction* act(const char* name) const { return window.findChild<QAction*>(QLatin1String(name)); }

    QWidget* openDocument(const QString& title)
    {
        // The widget has no parent of its own; addDocumentWindow puts it in a frame, which becomes
        // its parentWidget (used when a test closes the window).
        auto* doc = new QWidget;
        doc->setWindowTitle(title);
        window.addDocumentWindow(doc);
        return doc;
    }

    ScriptedQuestions ui;
    SettingsStore settings{dir.filePath(QStringLiteral("einstellungen.ini"))};
    DataSession session{state, ui, settings};
    THauptfenster window{session, ui, settings};
};

TEST_F(MainWindowTest, HasEveryActionOfTheTableOnceByName)
{
    // The set catches a name that appears twice in the table.
    QSet<QString> names;
    for (const ActionRow& row : mainWindowActions()) {
        EXPECT_FALSE(names.contains(row.name)) << row.name.toStdString();
        names.insert(row.name);
        // Each table row must have an action found by that exact object name, with the table's
        // caption and some status tip.
        QAction* a = window.findChild<QAction*>(row.name);
        ASSERT_NE(a, nullptr) << row.name.toStdString();
        EXPECT_EQ(a->text(), row.caption);
        EXPECT_FALSE(a->statusTip().isEmpty()) << row.name.toStdString();
    }
    // The window holds exactly one action per table row, and the table has 98 rows.
    EXPECT_EQ(window.mainActions().size(), mainWindowActions().size());
    EXPECT_EQ(mainWindowActions().size(), 98);
}

TEST_F(MainWindowTest, ActionsCarryTheirCaptionsAndShortcuts)
{
    struct Case {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    };
    // Actions with no shortcut are compared with an empty QKeySequence.
    const Case cases[] = {
        {"Action_Stapelbuchen", "&Stapelbuchen...", QKeySequence(Qt::Key_F2)},
        {"Action_Kassenbuch", "E/A Buchen (&Kassenbuch)...", QKeySequence(Qt::Key_F3)},
        {"Action_Dialog", "&Dialogbuchen", QKeySequence(Qt::Key_F4)},
        {"Action_RSichern", "Datensicherung wieder ein&spielen", {}},
        {"Action_Kontenabgleich_NextYear", "nachträglich Konten mit nächstem Buchungsjahr &abgleichen", {}},
        {"Action_BWA", "Betriebswirtschaftliche Auswertung (B&WA)", {}},
        {"Action_KontenCFG_Kreditoren", "K&reditoren (Lieferanten) ...", {}},
        {"Action_OP_Deb", "OP's &Debitoren", {}},
        {"Action_Close", "&Beenden", {}},
        {"Action_HTree_Expand", "Kontenbaum öffen", {}},
        {"eigeneSQLAbfrage1", "&eigene SQL-Abfrage", {}},
    };
    for (const Case& c : cases) {
        QAction* a = act(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(a->shortcut(), c.shortcut) << c.name;
    }
}

TEST_F(MainWindowTest, ActionsWhoseWindowsComeLaterAreDisabled)
{
    // Three actions are disabled, a sample of others are enabled, and two are hidden.
    for (const char* name : {"Action_Mandant", "Action_Sichern", "Action_OnlineUpdate"})
        EXPECT_FALSE(act(name)->isEnabled()) << name;
    for (const char* name : {"Action_Close", "Action_Optionen", "Action_About", "Action_Info", "Action_HTree_Order_Bez",
                             "Action_MainPass", "Action_Buchungsjournal", "Action_UST", "Action_SaldenNeuBerechnen"})
        EXPECT_TRUE(act(name)->isEnabled()) << name;
    for (const char* name : {"Import", "Action_OP_All"})
        EXPECT_FALSE(act(name)->isVisible()) << name;
}

// Every action is reachable somewhere: a menu, the tool bar, a button.
TEST_F(MainWindowTest, EveryActionIsBoundToAMenuOrButton)
{
    // These two are run by the shortcut buttons themselves.
    const QSet<QString> placedLater = {QStringLiteral("Action_Outlook_Edit"), QStringLiteral("Action_eigAusfuehren")};
    // associatedObjects lists the menus, tool bars and buttons the action was added to; if it is
    // empty, the user cannot reach the action.
    for (QAction* a : window.mainActions()) {
        if (!placedLater.contains(a->objectName())) {
            EXPECT_FALSE(a->associatedObjects().isEmpty()) << a->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, PasswordProtectionActionTogglesAndSaysWhatItWouldDo)
{
    window.show();
    QAction* a = act("Action_Passwortschutz");
    EXPECT_EQ(a->text(), QStringLiteral("Passwortschutz aktivieren"));
    // Each trigger flips state.Passwortschutz and relabels the action with what the next trigger
    // would do.
    a->trigger();
    EXPECT_TRUE(state.Passwortschutz);
    EXPECT_EQ(a->text(), QStringLiteral("Passwortschutz deaktivieren"));
    a->trigger();
    EXPECT_FALSE(state.Passwortschutz);
    EXPECT_EQ(a->text(), QStringLiteral("Passwortschutz aktivieren"));
}

TEST_F(MainWindowTest, OptionsAreTakenOverOnOkAndDiscardedOnCancel)
{
    // The scripted handler clicks CB_Maximiert once, flipping it, and then presses the named
    // button.
    const auto flipMaximisedAndPress = [](const char* button) {
        test::onNextModal([button](QWidget* w) {
            w->findChild<QAbstractButton*>(QStringLiteral("CB_Maximiert"))->click();
            QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        });
    };
    // From the unset option, OK stores the flip, so the option becomes true.
    flipMaximisedAndPress("BB_OK");
    act("Action_Optionen")->trigger();
    EXPECT_TRUE(state.posting.maximised);
    // The second flip would make it false, but cancel discards it and the option stays true.
    flipMaximisedAndPress("BB_Abbruch");
    act("Action_Optionen")->trigger();
    EXPECT_TRUE(state.posting.maximised);
}

TEST_F(MainWindowTest, MenuBarHasTheMenusInOrder)
{
    QStringList titles;
    // The menu bar's own actions carry the menu titles in the order they appear.
    for (QAction* a : window.menuBar()->actions())
        titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{"&Datei", "&Buchen", "Buchungs&periode", "&Auswertungen", "E&xtras", "&Einstellungen",
                                   "&Ansicht", "&Fenster", "&Hilfe"}));
}

TEST_F(MainWindowTest, SpeedPanelHasItsButtonsInOrder)
{
    QStringList names;
    // Separators are skipped, so only the buttons are compared.
    for (QAction* a : window.findChild<QToolBar*>(QStringLiteral("SpeedPanel"))->actions())
        if (!a->isSeparator())
            names.append(a->objectName());
    EXPECT_EQ(names, (QStringList{"Action_Mandant", "Action_Stapelbuchen", "Action_Kassenbuch", "Action_Dialog",
                                  "Action_StapelAusbuchen", "Action_Monatsabschluss", "Action_Buchungsjournal",
                                  "Action_Kontenjournal", "Action_Saldenliste", "Action_SaldenNeuBerechnen",
                                  "Action_OP_Deb", "Action_OP_Kred", "Action_Grafik_Salden", "Action_Grafik_GV",
                                  "Action_Ueberweisung", "Action_Lastschrift", "Action_Macros", "Action_Belegnummern"}));
}

TEST_F(MainWindowTest, NavigationBarGroupsAndOpenGroup)
{
    auto* nav = window.findChild<NavigationBar*>(QStringLiteral("AdvNavBar1"));
    ASSERT_NE(nav, nullptr);
    QStringList captions;
    for (int i = 0; i < nav->count(); ++i)
        captions.append(nav->itemText(i));
    EXPECT_EQ(captions, (QStringList{"Einstellungen", "eigene Verknüpfungen", "Buchungsjournale", "Saldenlisten",
                                     "Kontoauszüge", "Auswertungen", "grafische Auswertungen", "Werkzeuge", "Buchen"}));
    // Group 8, "Buchen", is open by default.
    EXPECT_EQ(nav->currentIndex(), 8);
}

TEST_F(MainWindowTest, CaptionAndActionsFollowTheOpenCompany)
{
    // With no company open the caption ends in a space where the company part would follow.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ZEM-Kontorix 2009 V5.02 "));
    state.MandantName = QStringLiteral("Müller & Söhne GmbH");
    state.AktJahr = 2009;
    CompanyActions cashBasis;
    cashBasis.vatReturnVisible = false;
    cashBasis.recapitulativeVisible = false;
    cashBasis.balanceSheetCaption = QStringLiteral("&Einnahme/Überschussrechnung");
    cashBasis.balanceSheetHint = QStringLiteral("Einnahme/Überschussrechnung");
    cashBasis.profitLossCaption = QStringLiteral("&EAR-Formular");
    cashBasis.profitLossHint = QStringLiteral("EAR-Formular");
    // profitLossTag ends up in the EAR action's data.
    cashBasis.profitLossTag = 5;
    window.companyOpened(cashBasis);
    EXPECT_EQ(window.windowTitle(), state.caption());
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("ZEM-Kontorix 2009 V5.02 ")));
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("[Mandant: Müller & Söhne GmbH Jahr: 2009]")));
    for (const char* name : {"Action_UST", "Action_USTDauerfrist", "Action_ZMMeldung"})
        EXPECT_FALSE(act(name)->isVisible()) << name;
    EXPECT_EQ(act("Action_Bilanz")->text(), QStringLiteral("&Einnahme/Überschussrechnung"));
    EXPECT_EQ(act("Action_EAR")->text(), QStringLiteral("&EAR-Formular"));
    EXPECT_EQ(act("Action_EAR")->statusTip(), QStringLiteral("EAR-Formular"));
    EXPECT_EQ(act("Action_EAR")->data().toInt(), 5);

    // A default CompanyActions restores the visibility, the balance-sheet captions and data 0.
    window.companyOpened(CompanyActions{});
    EXPECT_TRUE(act("Action_ZMMeldung")->isVisible());
    EXPECT_EQ(act("Action_Bilanz")->text(), QStringLiteral("&Bilanz"));
    EXPECT_EQ(act("Action_EAR")->text(), QStringLiteral("&Gewinn- und Verlustrechnung"));
    EXPECT_EQ(act("Action_EAR")->data().toInt(), 0);
}

TEST_F(MainWindowTest, ShutdownAsksAndNoKeepsTheWindowOpen)
{
    // The start configuration file lives in the program directory and is written only by a
    // completed shutdown.
    const QString startConfig = dir.filePath(QStringLiteral("FIBU5.CFG"));
    window.show();
    // The scripted answer is the index of the chosen button.
    ui.addAnswer(1); // "&Nein"
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    // A refused shutdown writes nothing: no configuration file and no OutlookGroup.
    EXPECT_FALSE(QFile::exists(startConfig));
    EXPECT_EQ(settings.readString(QStringLiteral("Masken"), QStringLiteral("OutlookGroup"), QStringLiteral("unset")),
              QStringLiteral("unset"));
    ASSERT_EQ(ui.asked().size(), 1);
    const Question& q = ui.asked().first().question;
    // The double space comes from the caption's trailing space followed by " wirklich".
    EXPECT_EQ(q.text, QStringLiteral("Möchten Sie ZEM-Kontorix 2009 V5.02  wirklich beenden ?"));
    EXPECT_EQ(q.buttons, (QStringList{"&Ja", "&Nein"}));

    ui.addAnswer(0); // "&Ja"
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFile::exists(startConfig));
    // "8" is the navigation bar's default open group, written at shutdown.
    EXPECT_EQ(settings.readString(QStringLiteral("Masken"), QStringLiteral("OutlookGroup"), QString()), QStringLiteral("8"));
}

TEST(MainWindowShutdown, AsksInTheQuestionDialogWithJaAndNein)
{
    ProgramDir p;
    // The real GuiQuestions shows the question as a modal dialog, so the handler finds its buttons
    // by their text.
    GuiQuestions real;
    SettingsStore settings(p.dir.filePath(QStringLiteral("einstellungen.ini")));
    DataSession session(p.state, real, settings);
    THauptfenster window(session, real, settings);
    window.show();
    test::onNextModal([](QWidget* box) {
        QPushButton* no = nullptr;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Nein"))
                no = b;
        // A failed ASSERT inside the lambda returns only from the lambda.
        ASSERT_NE(no, nullptr);
        QTest::mouseClick(no, Qt::LeftButton);
    });
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, ActionsNeedingClosedWindowsRefuseWhileOneIsOpen)
{
    int ran = 0;
    // The handler replaces the action's work with a counter, so the test sees whether the action
    // ran.
    window.setActionHandler(QStringLiteral("Action_Sichern"), [&ran] { ++ran; });
    EXPECT_TRUE(act("Action_Sichern")->isEnabled());
    QWidget* doc = openDocument(QStringLiteral("Stapelbuchen"));

    // With one document open the action is refused and asks its question instead of running.
    act("Action_Sichern")->trigger();
    EXPECT_EQ(ran, 0);
    ASSERT_EQ(ui.asked().size(), 1);
    const Question& q = ui.asked().first().question;
    EXPECT_EQ(q.caption, QStringLiteral("Achtung:"));
    EXPECT_EQ(q.text, QStringLiteral("Bei dieser Funktion müssen alle Fenster erst geschlossen werden!"));
    EXPECT_EQ(q.buttons, QStringList{QStringLiteral("&weiter")});

    // The document's parentWidget is its frame. Running the deferred deletions now means the
    // window no longer counts as open when the action is tried again.
    doc->parentWidget()->close(); // the sub-window and its document go
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    act("Action_Sichern")->trigger();
    EXPECT_EQ(ran, 1);
    // The successful run asks no further question.
    EXPECT_EQ(ui.asked().size(), 1);
}

TEST_F(MainWindowTest, FailedCompanyChecksOpenTheWizardPageInstead)
{
    int ran = 0;
    for (const char* name : {"Action_Bilanz", "Action_UST", "Action_USTDauerfrist"})
        window.setActionHandler(QLatin1String(name), [&ran] { ++ran; });
    QSignalSpy wizard(&window, &THauptfenster::companySetupRequested);

    // The receivables account stays unset and land is -1, so both checks fail.
    state.SammelkontoVerbindlichkeiten = 1600; // receivables account missing
    state.land = -1;
    act("Action_Bilanz")->trigger();
    act("Action_UST")->trigger();
    EXPECT_EQ(ran, 0);
    // Each failed check emits companySetupRequested with the page to fix: collective accounts for
    // Bilanz, tax office for UST.
    ASSERT_EQ(wizard.count(), 2);
    EXPECT_EQ(wizard.at(0).at(0).value<CompanySetupPage>(), CompanySetupPage::CollectiveAccounts);
    EXPECT_EQ(wizard.at(1).at(0).value<CompanySetupPage>(), CompanySetupPage::TaxOffice);

    state.SammelkontoForderungen = 1400;
    state.land = 4;
    act("Action_Bilanz")->trigger();
    act("Action_UST")->trigger();
    // USTDauerfrist passes the account and land checks but fails on the tax office number, so it
    // asks the question and emits a third wizard request.
    act("Action_USTDauerfrist")->trigger(); // no company record, so no tax office number
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(wizard.count(), 3);
    EXPECT_EQ(ui.asked().last().question.text, QStringLiteral("Die Finanzsamtsnummer ist falsch!\nBitte tragen Sie diese ein!"));
}

TEST_F(MainWindowTest, StartPageAndActionLabelFollowTheDocumentWindows)
{
    auto* stack = window.findChild<QStackedWidget*>(QStringLiteral("DocumentStack"));
    auto* label = window.findChild<QLabel*>(QStringLiteral("LB_Action"));
    auto* start = window.findChild<StartPage*>(QStringLiteral("PA_HTML"));
    window.show();
    // With no document open, the stack shows the start page and the label is empty.
    EXPECT_EQ(stack->currentWidget(), start);
    EXPECT_TRUE(label->text().isEmpty());

    openDocument(QStringLiteral("Buchungsjournal"));
    QTest::qWait(300); // the activation timer
    // After the timer the stack switches to the document area and the label takes the active
    // window's title.
    EXPECT_EQ(stack->currentWidget(), window.documentArea());
    EXPECT_EQ(label->text(), QStringLiteral("Buchungsjournal"));

    // Auswerten switches the start page to its evaluation page, even while a document is open.
    act("Action_Auswerten")->trigger();
    EXPECT_EQ(start->currentPage(), StartPage::AuswertenPage);

    // Once every window is closed and the timer has run, the stack is back on the start page and
    // the label is cleared.
    window.documentArea()->closeAllSubWindows();
    QTest::qWait(300);
    EXPECT_EQ(stack->currentWidget(), start);
    EXPECT_TRUE(label->text().isEmpty());
}

TEST_F(MainWindowTest, WindowMenuListsTheOpenDocuments)
{
    window.show();
    openDocument(QStringLiteral("Saldenliste"));
    openDocument(QStringLiteral("Kontenjournal"));
    auto* menu = window.findChild<QMenu*>(QStringLiteral("MM_Fenster"));
    // The menu is filled in aboutToShow, so emitting the signal by hand builds its entries without
    // opening it.
    Q_EMIT menu->aboutToShow();
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts.append(a->text());
    // Five fixed entries come first, then the open documents, numbered in the order they were
    // opened.
    EXPECT_EQ(texts, (QStringList{"Ü&bereinander", "N&ebeneinander", "Über&lappend", "Alle mi&nimieren",
                                  "aktuelles Fenster s&chließen", "&1 Saldenliste", "&2 Kontenjournal"}));
}

TEST_F(MainWindowTest, ViewFlagsAreReadAtStartToggledAndWrittenAtClose)
{
    const QString masken = QStringLiteral("Masken");
    // VIS_AP_Kontenmanager 0 hides the manager, and VIS_E_PAHTML_Off 1 turns the start page off.
    settings.writeString(masken, QStringLiteral("VIS_AP_Kontenmanager"), QStringLiteral("0"));
    settings.writeString(masken, QStringLiteral("VIS_E_PAHTML_Off"), QStringLiteral("1"));
    settings.writeString(masken, QStringLiteral("VIS_OutlookGroup"), QStringLiteral("7")); // not a flag: default
    settings.writeString(masken, QStringLiteral("OutlookGroup"), QStringLiteral("2"));
    window.show();

    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("AP_Kontenmanager"))->isVisible());
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("AdvNavBar1"))->isVisible());
    // OutlookGroup 2 opens the third group.
    EXPECT_EQ(window.findChild<NavigationBar*>()->currentIndex(), 2);
    // With the start page off, the stack shows the document area even though no document is open.
    EXPECT_EQ(window.findChild<QStackedWidget*>(QStringLiteral("DocumentStack"))->currentWidget(), window.documentArea());
    QAction* info = window.findChild<QAction*>(QStringLiteral("Ansicht_Infobereich"));
    EXPECT_FALSE(info->isChecked());

    info->trigger(); // start page on again
    window.findChild<QAction*>(QStringLiteral("Ansicht_Navigationsleiste"))->trigger(); // navigation bar off
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("AdvNavBar1"))->isVisible());
    EXPECT_EQ(window.findChild<QStackedWidget*>(QStringLiteral("DocumentStack"))->currentWidget()->objectName(),
              QStringLiteral("PA_HTML"));

    ui.addAnswer(0);
    // Answer 0 confirms the shutdown, and the close writes the view flags.
    window.close();
    // The start page is back on, so its flag is written as 0. The navigation bar was switched off,
    // so VIS_OutlookGroup is 0. The manager stays hidden, and the open group is still 2.
    EXPECT_EQ(settings.readString(masken, QStringLiteral("VIS_E_PAHTML_Off"), QString()), QStringLiteral("0"));
    EXPECT_EQ(settings.readString(masken, QStringLiteral("VIS_OutlookGroup"), QString()), QStringLiteral("0"));
    EXPECT_EQ(settings.readString(masken, QStringLiteral("VIS_AP_Kontenmanager"), QString()), QStringLiteral("0"));
    EXPECT_EQ(settings.readString(masken, QStringLiteral("OutlookGroup"), QString()), QStringLiteral("2"));
}

// The account manager stayed about 300 px wide on 1600 and 1920 px screens,
// cutting the names, and showed only 8 rows of the list at 1280x800.
TEST_F(MainWindowTest, AccountManagerTakesItsShareOfTheWidthAndKeepsTheSplitter)
{
    auto* manager = window.findChild<QWidget*>(QStringLiteral("AP_Kontenmanager"));
    auto* list = window.findChild<QTableView*>(QStringLiteral("TBL_Konto"));
    ASSERT_TRUE(manager && list);
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    // Visible rows are the viewport height divided by the row height.
    const int rowsAt1280 = list->viewport()->height() / list->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rowsAt1280, 12) << "rows of the account list at 1280x800";
    for (const int width : {1600, 1920}) {
        window.resize(width, 1000);
        QApplication::processEvents();
        // At 1600 px the manager needs at least 390 px; at 1920 px, at least 470 px.
        EXPECT_GE(manager->width(), width / 4 - 10) << width;
    }

    // The user's division is kept for the next start.
    auto* splitter = window.findChild<QSplitter*>(QStringLiteral("Splitter1"));
    // The second pane is set to 555, and the difference is taken from the third pane so the total
    // stays the same.
    QList<int> sizes = splitter->sizes();
    sizes[1] = 555;
    sizes[2] -= 555 - splitter->sizes()[1];
    splitter->setSizes(sizes);
    // setSizes alone does not emit splitterMoved, so the signal is invoked as a drag would emit
    // it; that is how the window learns of the new division.
    QMetaObject::invokeMethod(splitter, "splitterMoved", Q_ARG(int, 0), Q_ARG(int, 1));
    ui.addAnswer(0);
    // The confirmed close writes the division to the settings.
    window.close();
    // A new window on the same settings must restore the second pane at 555 px, even at a
    // different width.
    THauptfenster again{session, ui, settings};
    again.resize(1920, 1000);
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.findChild<QSplitter*>(QStringLiteral("Splitter1"))->sizes().value(1), 555);
}

} // namespace
} // namespace kx::gui
