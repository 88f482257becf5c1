/*
 * Checks how the sign-on role decides which menu actions are enabled and shown, and which
 * command-line commands an auditor may run. The first test applies the auditor role to a fixed
 * action list and then the user role twice to that same list, so each call must restore what the
 * previous one withheld without touching the flags that belong to the company. The second value
 * passed with the role marks whether a master password was used. The second test walks a table of
 * command words through auditorMayRun and checks the German refusal text.
 */
#include "access/auditorrole.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

QList<ActionAccess> someActions()
{
    return {
        {"Action_Stapelbuchen", true, true, true},
        {"Action_Bilanz", true, true, true},
        {"Action_UST", true, true, false}, // hidden for a company without VAT
        {"Action_BWA", true, true, false},
        {"Action_Saldenliste", false, false, true}, // its window does not exist
        {"Action_Passwortschutz", true, true, true},
        {"Action_MainPass", true, true, true},
        {"eigeneSQLAbfrage1", true, true, true},
        {"Import", false, false, false},
    };
}

// Looks up an action by name. A missing name records a test failure and returns a default-built
// entry, so the remaining expectations still run.
ActionAccess find(const QList<ActionAccess>& actions, const QString& name)
{
    for (const ActionAccess& a : actions)
        if (a.name == name)
            return a;
    ADD_FAILURE() << name.toStdString();
    return {};
}

} // namespace

TEST(AuditorRole, AuditorKeepsOnlyTheReadingActionsAndAUserGetsThemBack)
{
    QList<ActionAccess> actions = someActions();
    // After this call, reading actions stay enabled while writing actions and the own queries are
    // disabled, and an action whose company-dependent flag is off stays hidden.
    applySignOnRole(actions, {SignOnRole::Auditor, false});
    EXPECT_FALSE(find(actions, "Action_Stapelbuchen").enabled);
    EXPECT_TRUE(find(actions, "Action_Bilanz").enabled);
    EXPECT_TRUE(find(actions, "Action_UST").enabled);
    EXPECT_FALSE(find(actions, "Action_BWA").enabled) << "hidden now, but shown for the next company";
    EXPECT_FALSE(find(actions, "Action_Saldenliste").enabled) << "no window, nothing to enable";
    EXPECT_FALSE(find(actions, "Action_Passwortschutz").enabled);
    EXPECT_FALSE(find(actions, "eigeneSQLAbfrage1").enabled);
    EXPECT_FALSE(find(actions, "eigeneSQLAbfrage1").visible);
    EXPECT_FALSE(find(actions, "Action_UST").visible) << "visibility belongs to the company";

    // The list is reused, so this checks that switching back to the user role re-enables what the
    // auditor lost; Import, whose flags are all off, stays off.
    applySignOnRole(actions, {SignOnRole::User, false});
    EXPECT_TRUE(find(actions, "Action_Stapelbuchen").enabled);
    EXPECT_TRUE(find(actions, "Action_BWA").enabled);
    EXPECT_TRUE(find(actions, "eigeneSQLAbfrage1").visible);
    EXPECT_TRUE(find(actions, "eigeneSQLAbfrage1").enabled);
    EXPECT_FALSE(find(actions, "Action_Passwortschutz").enabled) << "a company password was used";
    EXPECT_FALSE(find(actions, "Action_MainPass").enabled);
    EXPECT_FALSE(find(actions, "Import").enabled);
    EXPECT_FALSE(find(actions, "Import").visible);

    // Only a sign-on with a master password unlocks the password-protection actions.
    applySignOnRole(actions, {SignOnRole::User, true});
    EXPECT_TRUE(find(actions, "Action_Passwortschutz").enabled);
    EXPECT_TRUE(find(actions, "Action_MainPass").enabled);
}

TEST(AuditorRole, CommandLineAuditorRunsOnlyReadingCommands)
{
    struct Case {
        QStringList words;
        bool allowed;
    };
    const Case cases[] = {
        {{"state"}, true},
        {{"accounts"}, true},
        {{"account", "show", "1200"}, true},
        {{"vatkey", "rate", "9"}, true},
        {{"costcentre", "list"}, true},
        {{"year", "list"}, true},
        {{"year", "open", "2010"}, true},
        {{"company", "open", "2"}, true},
        // The window withholds the version check (it converts tables) and the own query.
        {{"check"}, false},
        {{"sql", "SELECT 1"}, false},
        {{"company", "create"}, false},
        {{"company", "delete", "1"}, false},
        {{"year", "create", "2010"}, false},
        {{"vatkey", "set"}, false},
        {{"account"}, false},
        {{"init"}, false},
    };
    // The joined words are printed on failure so the failing case can be found.
    for (const Case& c : cases)
        EXPECT_EQ(auditorMayRun(c.words), c.allowed) << c.words.join(' ').toStdString();
    // The refusal quotes the command's words as they were typed.
    EXPECT_EQ(auditorRefusal({"company", "create"}),
              "Als Betriebsprüfer angemeldet: \"company create\" ist nicht erlaubt. Der Betriebsprüfer darf die "
              "Bücher nur ansehen.");
}
