/*
 * Tests the sign-on window that guards a password-protected company, and the master password
 * window of the main window. The fixture creates a company with a user and an auditor password,
 * switches protection on in state, and builds the main window and a SignOnShell over the shared
 * session. Each test registers a whenModal callback that fills in and answers the modal window by
 * object name before making the call that shows it, usually session->chooseCompany or an action
 * trigger. It then checks the returned status, which main window actions are enabled or visible,
 * the messages recorded by ui, or the stored master passwords.
 */
#include "gui/books/companywindowsfixture.h"

#include "books/companyflow.h"
#include "common/passwordhash.h"
#include "shell/signonshell.h"
#include "books/startconfig.h"
#include "access/tfm_pass.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QFile>
#include <QImage>

using namespace kx;
using test::child;
using test::click;
using test::type;
using test::whenModal;

namespace {

// A protected company with its own passwords ("Buero", "Pruefer") and a main
// window whose posting, balance sheet and option actions have their windows.
struct SignOnWindow : test::CompanyWindowsFixture {
    // Number of the company that openSigningOnAs and the tests open;
    // AuditorIsRestrictedUntilAUserSignsOn points it at a second company.
    int mandant = 0;
    // Owned by the fixture; SignOnShell is built over it, so it must outlive signOn.
    std::unique_ptr<gui::THauptfenster> main;
    std::unique_ptr<gui::SignOnShell> signOn;

    void SetUp() override
    {
        CompanyWindowsFixture::SetUp();
        CompanyInput in;
        in.fields.insert("Firma1", "Geschützt GmbH");
        in.chart = "SKR 03";
        in.year = 2009;
        in.userPassword = "Buero";
        in.auditorPassword = "Pruefer";
        // The ASSERT ends SetUp, and with it the test, if the company cannot be created.
        const CompanyResult r = createCompany(P, in, ui, clock, session->locks(), progress);
        ASSERT_TRUE(r.ok);
        mandant = r.mandant;
        // Switched on only after creation, so every later chooseCompany of this company asks for a
        // sign-on.
        state.Passwortschutz = true;
        main = std::make_unique<gui::THauptfenster>(*session, ui, settings);
        // These four actions get empty handlers; the tests only check whether the actions are
        // enabled or visible, or trigger others.
        for (const char* name : {"Action_Stapelbuchen", "Action_Bilanz", "Action_Buchungsjournal", "eigeneSQLAbfrage1"})
            main->setActionHandler(name, [] {});
        // Created after main because it takes the main window by reference.
        signOn = std::make_unique<gui::SignOnShell>(*session, ui, *main);
    }

    void TearDown() override
    {
        // signOn goes first because it refers to *main.
        signOn.reset();
        main.reset();
    }

    // The enabled state reflects the role of the last sign-on, as the role tests below check
    // action by action.
    bool enabled(const char* action) const { return main->action(action)->isEnabled(); }

    // Opens the company while the sign-on window answers with role and password.
    OpenedYear openSigningOnAs(int role, const QString& password)
    {
        // Role index 0 is "Benutzer" and 1 is "Betriebsprüfer", as the first test checks.
        whenModal("TFM_Pass", [role, password](QWidget* w) {
            child<QComboBox>(w, "CB_Rolle")->setCurrentIndex(role);
            type(w, "ED_Passwort", password);
            click(w, "BB_Anmelden");
        });
        // The callback above answers the window that this call shows.
        return session->chooseCompany(mandant);
    }
};

// Pictures go to $KONTORIX_SCREENSHOT_DIR when set (docs/screenshots).
void savePicture(QWidget* w, const QString& name, const QString& fallback)
{
    // Callers pass the fixture's home directory as fallback, so pictures land in a temporary place
    // unless the variable is set.
    const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR", fallback);
    // A failed save is reported with the file name but does not stop the test.
    EXPECT_TRUE(w->grab().toImage().save(QDir(dir).filePath(name))) << name.toStdString();
}

} // namespace

TEST_F(SignOnWindow, WindowShowsRolesAndAnEmptyPasswordFieldEveryTime)
{
    whenModal("TFM_Pass", [this](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Benutzeranmeldung");
        auto* role = child<QComboBox>(w, "CB_Rolle");
        ASSERT_EQ(role->count(), 2);
        EXPECT_EQ(role->itemText(0), "Benutzer");
        EXPECT_EQ(role->itemText(1), "Betriebsprüfer");
        EXPECT_EQ(role->currentIndex(), 0);
        auto* password = child<QLineEdit>(w, "ED_Passwort");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(w->focusWidget(), password);
        EXPECT_EQ(child<QPushButton>(w, "BB_Anmelden")->text(), "Anmelden");
        EXPECT_EQ(child<QPushButton>(w, "BB_Abbruch")->text(), "&Abbruch");
        // Typed so the picture shows a masked, non-empty entry.
        type(w, "ED_Passwort", "Fal");
        savePicture(w, "benutzeranmeldung.png", home.path());
        click(w, "BB_Abbruch");
    });
    // Cancelling gives SignOnFailed rather than an error.
    EXPECT_EQ(session->chooseCompany(mandant).status, OpenedYear::Status::SignOnFailed);

    whenModal("TFM_Pass", [](QWidget* w) {
        EXPECT_EQ(child<QLineEdit>(w, "ED_Passwort")->text(), "") << "cleared on every showing";
        // Enter in the password field confirms.
        type(w, "ED_Passwort", "bUERO");
        QTest::keyClick(child<QLineEdit>(w, "ED_Passwort"), Qt::Key_Return);
    });
    // "bUERO" is accepted for "Buero": the comparison ignores case, as do "buero", "PRUEFER" and
    // "chef" in the tests below.
    EXPECT_TRUE(session->chooseCompany(mandant).ok());
}

TEST_F(SignOnWindow, WrongPasswordKeepsTheWindowAndCancellingLeavesTheCompanyClosed)
{
    whenModal("TFM_Pass", [](QWidget* w) {
        type(w, "ED_Passwort", "Pruefer"); // the auditor's, in the user's role
        click(w, "BB_Anmelden");
        // A rejected password leaves the window open for another try.
        EXPECT_TRUE(w->isVisible()) << "the window stays after a wrong password";
        child<QLineEdit>(w, "ED_Passwort")->clear();
        click(w, "BB_Anmelden");
        EXPECT_TRUE(w->isVisible()) << "an empty entry is no password";
        click(w, "BB_Abbruch");
    });
    EXPECT_EQ(session->chooseCompany(mandant).status, OpenedYear::Status::SignOnFailed);
    // Each of the two rejected tries, the wrong password and the empty one, records the same
    // message once.
    EXPECT_EQ(ui.texts(), QStringList({"Passwort nicht korrekt!", "Passwort nicht korrekt!"}));
    EXPECT_EQ(session->DB_Mandant_Jahr(), nullptr) << "nothing opens";
}

TEST_F(SignOnWindow, CompanyUserPasswordOpensButMayNotSwitchTheProtection)
{
    ASSERT_TRUE(openSigningOnAs(0, "buero").ok());
    EXPECT_TRUE(enabled("Action_Stapelbuchen"));
    EXPECT_TRUE(enabled("Action_Optionen"));
    // The user role opens the company but may not change the protection or the master passwords.
    EXPECT_FALSE(enabled("Action_Passwortschutz"));
    EXPECT_FALSE(enabled("Action_MainPass"));

    // The same company again: the last sign-on still opens it.
    EXPECT_TRUE(session->chooseCompany(mandant).ok());
}

TEST_F(SignOnWindow, AuditorIsRestrictedUntilAUserSignsOn)
{
    // Role 1 signs on as auditor with the auditor's password.
    ASSERT_TRUE(openSigningOnAs(1, "PRUEFER").ok());
    for (const char* name : {"Action_Stapelbuchen", "Action_Optionen", "Action_Passwortschutz", "Action_MainPass",
                             "Action_DBVersionscheck", "eigeneSQLAbfrage1"})
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : {"Action_Bilanz", "Action_Buchungsjournal", "Action_Close", "Action_About"})
        EXPECT_TRUE(enabled(name)) << name;
    // The own-query action is hidden as well as disabled for the auditor.
    EXPECT_FALSE(main->action("eigeneSQLAbfrage1")->isVisible());

    // Another company with other passwords asks again; the master user lifts every restriction.
    state.userMasterPassword = hashPassword("Chef");
    CompanyInput other;
    other.fields.insert("Firma1", "Zweite GmbH");
    other.chart = "SKR 03";
    other.year = 2009;
    other.userPassword = "Anders";
    // mandant now names the second company, which has a user password but no auditor password.
    mandant = createCompany(P, other, ui, clock, session->locks(), progress).mandant;
    // "chef" is neither the second company's password nor the first's; it matches only the master
    // password set above, which enables everything.
    ASSERT_TRUE(openSigningOnAs(0, "chef").ok());
    for (const char* name : {"Action_Stapelbuchen", "Action_Optionen", "Action_Passwortschutz", "Action_MainPass",
                             "eigeneSQLAbfrage1"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_TRUE(main->action("eigeneSQLAbfrage1")->isVisible());
}

TEST_F(SignOnWindow, FailedSignOnAtStartEndsTheProgram)
{
    // The company of the last run is protected; cancelling its sign-on ends the run.
    state.Passwortschutz = false;
    ASSERT_TRUE(session->chooseCompany(mandant).ok());
    state.Passwortschutz = true;
    // The start configuration now names a protected company, so startUp must ask for a sign-on.
    ASSERT_TRUE(session->writeStartConfiguration());
    gui::CompanyFlow flow(context(), main.get());
    whenModal("TFM_Pass", [](QWidget* w) { click(w, "BB_Abbruch"); });
    // Cancelling at start reports SignOnFailed from startUp itself.
    EXPECT_EQ(flow.startUp(), gui::CompanyFlow::Outcome::SignOnFailed);
}

TEST_F(SignOnWindow, MasterPasswordWindowTakesOverOnSaveOnly)
{
    main->show();
    // A preset auditor master password shows that an empty field leaves its password unchanged.
    const QString auditorBefore = hashPassword("Revision");
    state.auditorMasterPassword = auditorBefore;

    // Both fields start empty even though the auditor password is set.
    whenModal("TFM_MainPass", [this](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Hauptpasswortschutz");
        EXPECT_EQ(child<QLineEdit>(w, "ED_Hauptbenutzer")->text(), "");
        EXPECT_EQ(child<QLineEdit>(w, "ED_Betriebspruefer")->text(), "") << "a set password is never shown";
        type(w, "ED_Hauptbenutzer", "Chef");
        savePicture(w, "hauptpasswortschutz.png", home.path());
        click(w, "BB_Abbruch");
    });
    // Cancel closes the window without storing the typed "Chef".
    main->action("Action_MainPass")->trigger();
    EXPECT_EQ(state.userMasterPassword, "");

    whenModal("TFM_MainPass", [](QWidget* w) {
        type(w, "ED_Hauptbenutzer", "Chef");
        click(w, "BB_Speichern");
    });
    main->action("Action_MainPass")->trigger();
    // The stored value is a hash that verifyPassword matches case-insensitively, so "CHEF" checks
    // against "Chef".
    EXPECT_TRUE(verifyPassword("CHEF", state.userMasterPassword));
    EXPECT_EQ(state.auditorMasterPassword, auditorBefore) << "untouched field keeps its password";

    // Written at shutdown as a hash.
    ASSERT_TRUE(writeStartConfigFile(P, state));
    QFile cfg(P + "/FIBU5.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    // The written file must not hold the password in plain text.
    EXPECT_FALSE(cfg.readAll().contains("Chef"));
}
