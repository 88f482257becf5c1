/*
 * Tests the account command of the command-line client against a freshly created company 1 for the
 * year 2009. The fixture's json helper prepends "--format json", checks the exit code, and returns
 * the parsed object even when the run failed. One test walks an account through add, show,
 * renumber and delete; the other runs a table of refused calls, expecting exit code 2 for input
 * the command line cannot parse and 1 for refusals by the rules, and checks afterwards that
 * nothing changed.
 */
#include "clirunner.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

class AccountCli : public testing::Test {
protected:
    // Each test gets a new company; an ASSERT failure here stops the test before its body runs.
    void SetUp() override
    {
        ASSERT_EQ(cli.run({"company", "create", "--firma1", "Konten KG", "--year", "2009"}).exitCode, 0);
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    }
    // The exit code and stderr are checked, but the object is returned regardless; on failure it
    // is empty, which the show of the renumbered account relies on.
    QJsonObject json(const QStringList& args, int expectedExit = 0)
    {
        const auto r = cli.run(QStringList{"--format", "json"} + args);
        EXPECT_EQ(r.exitCode, expectedExit) << r.err.toStdString();
        return r.json().object();
    }
    CliRunner cli;
};

TEST_F(AccountCli, AddShowRenumberDelete)
{
    // "--class" takes four comma-separated levels; the third, 17, comes back as Ebene2. The return
    // line given with "--ust-pos" is dropped for this account.
    QJsonObject a = json({"account", "add", "1205", "--name", "Postbank", "--class", "1,6,17,9999", "--ust-pos", "81"});
    EXPECT_EQ(a.value("Kontonummer").toInt(), 1205);
    EXPECT_EQ(a.value("Kontobezeichnung").toString(), "Postbank");
    EXPECT_EQ(a.value("Ebene2").toInt(), 17);
    EXPECT_TRUE(a.value("UST-POS").isNull()) << "a money account carries no return line";

    a = json({"account", "add", "8405", "--name", "Erlöse Shop", "--class", "0,0,1,9999", "--vat-key", "2", "--ust-pos", "81",
              "--function", "3", "--bwa", "1", "--ear", "12"});
    EXPECT_EQ(a.value("Steuersatz").toInt(), 2);
    EXPECT_EQ(a.value("UST-POS").toInt(), 81);
    EXPECT_EQ(a.value("Funktion").toInt(), 3);
    EXPECT_EQ(a.value("BWA").toInt(), 1);
    EXPECT_EQ(a.value("EAR").toInt(), 12);

    // Renumbering keeps the name; the old number then no longer shows (exit 1, empty object).
    a = json({"account", "renumber", "8405", "8406"});
    EXPECT_EQ(a.value("Kontonummer").toInt(), 8406);
    EXPECT_EQ(a.value("Kontobezeichnung").toString(), "Erlöse Shop");
    EXPECT_EQ(json({"account", "show", "8405"}, 1), QJsonObject());

    // The desktop's question, answered with the cautious "Nein" unless told otherwise.
    auto r = cli.run({"account", "delete", "8406"});
    // The refusal leaves the account in place, as the following show with exit code 0 proves.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("FRAGE: Soll das Konto 8406 gelöscht werden? [Ja|Nein] -> Nein")) << r.err.toStdString();
    EXPECT_EQ(cli.run({"account", "show", "8406"}).exitCode, 0);
    // The --answer entry pairs text from the question with the answer, so the same delete now
    // succeeds and returns the deleted account.
    a = json({"--answer", "gelöscht werden=Ja", "account", "delete", "8406"});
    EXPECT_EQ(a.value("Kontonummer").toInt(), 8406);
    EXPECT_EQ(cli.run({"account", "show", "8406"}).exitCode, 1);
}

// Exit code 2 marks input the parser rejects (letters, a minus sign, missing --name, too few class
// levels, an unknown subcommand); 1 marks a refusal by the rules (duplicate number, level 9999
// below 9999, a return line outside 1 to 99, accounts in use).
TEST_F(AccountCli, BadInputAndRefusals)
{
    struct Case {
        QStringList args;
        int exit;
        QString message;
    };
    const QList<Case> cases = {
        {{"account", "show", "12ab"}, 2, "es sind nur Zahlen erlaubt"},
        {{"account", "add", "1200", "--name", "Bank 2", "--class", "1,6,17,9999"}, 1,
         "Die Kontonummer gibt es schon, bitte eine andere wählen!"},
        {{"account", "add", "-5", "--name", "x", "--class", "1,6,17,9999"}, 2, "es sind nur Zahlen erlaubt"},
        {{"account", "add", "1206", "--name", "x", "--class", "1,6,9999,9999"}, 1, "keine weiteren Untereinträge"},
        {{"account", "add", "1206", "--name", "x", "--class", "1,6"}, 2, "--class"},
        {{"account", "add", "1206", "--class", "1,6,17,9999"}, 2, "--name"},
        {{"account", "add", "8407", "--name", "x", "--class", "0,0,1,9999", "--ust-pos", "100"}, 1,
         "USt-Pos muß zwischen 1 und 99 liegen!"},
        {{"account", "renumber", "1200", "1000"}, 1, "Konto existiert schon!"},
        {{"account", "renumber", "1200", "x1"}, 2, "es sind nur Zahlen erlaubt"},
        {{"--answer", "gelöscht werden=Ja", "account", "delete", "1776"}, 1,
         "Dieses Konto kann nicht gelöscht werden, da es benutzt wird!"},
        {{"--answer", "gelöscht werden=Ja", "account", "delete", "8736"}, 1,
         "Dieses Konto kann nicht gelöscht werden, da es benutzt wird!"},
        // the company's collective accounts for payables and receivables
        {{"--answer", "gelöscht werden=Ja", "account", "delete", "1600"}, 1,
         "Dieses Konto kann nicht gelöscht werden, da es benutzt wird!"},
        {{"--answer", "gelöscht werden=Ja", "account", "delete", "1400"}, 1,
         "Dieses Konto kann nicht gelöscht werden, da es benutzt wird!"},
        {{"account", "frobnicate"}, 2, "show, add, renumber oder delete"},
    };
    // Each case runs alone, and the joined arguments name the failing case in the test output.
    for (const Case& c : cases) {
        const auto r = cli.run(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // Account 1200 and the accounts refused for deletion must all still show afterwards.
    EXPECT_EQ(json({"account", "show", "1200"}).value("Kontonummer").toInt(), 1200) << "the refusals changed nothing";
    for (int kept : {1776, 1600, 1400})
        EXPECT_EQ(json({"account", "show", QString::number(kept)}).value("Kontonummer").toInt(), kept);
}

} // namespace
