// The conventions every command keeps: help and version, unknown options,
// where a data root comes from, read-only data roots, and the checks on dates,
// years, names and field lengths.
#include "clirunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kx::test;

namespace {

// The runner is built without init, so help and version must work with no data root at all.
TEST(CliConventions, HelpAndVersionAnswerOnStdoutWithZero)
{
    CliRunner cli(CliRunner::Root::Missing);
    auto r = cli.run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Aufruf: kontorix-cli")) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // Help placed after a command still answers with exit code 0.
    r = cli.run({"state", "--help"});
    EXPECT_EQ(r.exitCode, 0) << "help wins wherever it stands";

    r = cli.run({"--version"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "kontorix-cli 5.02\n");
    // The data path is the runner's unused P directory; its absence shows that neither call
    // created it.
    EXPECT_FALSE(QDir(cli.data()).exists()) << "neither prepared a data root";
}

// "--bogus state" took "state" as the option's value and then missed the command.
TEST(CliConventions, AnUnknownOptionIsNamedAsUnknown)
{
    CliRunner cli;
    // The unknown option stands before the command, after it, in --name=value form and among a
    // command's own options. Each call must exit 2 and name --bogus.
    const QList<QStringList> calls = {{"--bogus", "state"}, {"state", "--bogus"}, {"--bogus=1", "state"},
                                      {"company", "create", "--firma1", "X", "--bogus", "1"}};
    for (const QStringList& args : calls) {
        const auto r = cli.run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("MELDUNG: Unbekannte Option: --bogus")) << r.err.toStdString();
    }
    // The company's fields stay options of their own.
    EXPECT_EQ(cli.run({"company", "create", "--firma1", "X", "--eg-identnummer", "DE1", "--plz", "12345"}).exitCode, 0);
}

TEST(CliConventions, OnlyInitCreatesADataRoot)
{
    CliRunner cli(CliRunner::Root::Missing);
    // withData is false, so the runner adds no --data of its own. An explicitly empty --data must
    // exit 2 with a message naming the option.
    auto r = cli.run({"--data", "", "state"}, false);
    EXPECT_EQ(r.exitCode, 2) << "an empty directory is no default";
    EXPECT_TRUE(r.err.contains("--data")) << r.err.toStdString();

    // Here --data points at the missing P. Every command, including ones that would write, exits 3
    // and points the user at init.
    for (const QStringList& args : QList<QStringList>{{"state"}, {"company", "list"}, {"check"},
                                                      {"company", "create", "--firma1", "X"}}) {
        r = cli.run(args);
        EXPECT_EQ(r.exitCode, 3) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("gibt es kein Datenverzeichnis") && r.err.contains("init")) << r.err.toStdString();
    }
    EXPECT_FALSE(QDir(cli.data()).exists());
    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    EXPECT_EQ(cli.run({"company", "list"}).exitCode, 0);
}

TEST(CliConventions, DatesYearsNamesAndFieldLengthsAreChecked)
{
    CliRunner cli;
    struct Case {
        QStringList args;
        int exit;
        QString message;
    };
    // Each company refusal exits 1: a missing, empty or blank name, a field one character over its
    // limit (61 against 60, 11 against 10), or a year outside 1900 to 2099.
    const QList<Case> refusedCompanies = {
        {{"company", "create"}, 1, "Bitte geben Sie einen Firmennamen oder den Namen des Inhabers ein!"},
        {{"company", "create", "--firma1", ""}, 1, "Bitte geben Sie einen Firmennamen"},
        {{"company", "create", "--firma1", " ", "--firma2", ""}, 1, "Bitte geben Sie einen Firmennamen"},
        {{"company", "create", "--firma1", QString(61, 'x')}, 1, "Das Feld Firma1 nimmt höchstens 60 Zeichen auf."},
        {{"company", "create", "--firma1", "X", "--plz", "12345678901"}, 1, "Das Feld Plz nimmt höchstens 10 Zeichen auf."},
        {{"company", "create", "--firma1", "X", "--year", "2100"}, 1, "Das Jahr 2100 liegt nicht zwischen 1900 und 2099."},
    };
    for (const Case& c : refusedCompanies) {
        const auto r = cli.run(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_EQ(cli.run({"--format", "json", "company", "list"}).json().array().size(), 0) << "nothing was stored";

    // A person's name is a name as well.
    ASSERT_EQ(cli.run({"company", "create", "--vorname", "Erika", "--name", "Muster", "--year", "2009"}).exitCode, 0);
    // Company 1 is the one created from first name and surname, since every earlier create was
    // refused.
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);

    // Dates that fail to parse exit 2 as usage errors, so 1000-01-01 exits 2 while year 1000 is
    // parsed and refused by range with exit 1. The two SQL cases allow only one statement: a WITH
    // that deletes, or a query followed by a second statement.
    const QList<Case> refused = {
        {{"vatkey", "rate", "2", "-2009-01-01"}, 2, "Das Datum ist ungültig"},
        {{"vatkey", "rate", "2", "31.02.2009"}, 2, "Das Datum ist ungültig"},
        {{"vatkey", "rate", "2", "1000-01-01"}, 2, "Das Datum ist ungültig"},
        {{"year", "create", "1000"}, 1, "Das Jahr 1000 liegt nicht zwischen 1900 und 2099."},
        {{"account", "add", "1205", "--name", QString(10000, 'x'), "--class", "1,6,17,9999"}, 1,
         "Das Feld Kontobezeichnung nimmt höchstens 250 Zeichen auf."},
        {{"costcentre", "add", "--kind", "0", "--nummer", "1", "--kostenstelle", QString(61, 'x')}, 1,
         "Das Feld Kostenstelle nimmt höchstens 60 Zeichen auf."},
        {{"sql", "WITH x AS (SELECT 1) DELETE FROM KONTEN"}, 1, "Erlaubt ist nur eine einzelne Abfrage"},
        {{"sql", "WITH x AS (SELECT 1) SELECT * FROM x; DELETE FROM KONTEN"}, 1, "Erlaubt ist nur eine einzelne Abfrage"},
    };
    for (const Case& c : refused) {
        const auto r = cli.run(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(' ').left(80).toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // Every refusal must be the command's own German message; stderr that contains "readonly"
        // fails the case.
        EXPECT_FALSE(r.err.contains("readonly")) << "refusals are German";
    }
    EXPECT_EQ(cli.run({"account", "show", "1205"}).exitCode, 1) << "the long name was not stored";
    // Only 2009, from company creation, is listed, because year 1000 was not created.
    EXPECT_EQ(cli.run({"--format", "json", "year", "list"}).json().array().size(), 1);
    // A dotted day.month.year date is accepted and echoed in ISO form, so 01.07.2009 becomes
    // "2009-07-01".
    const auto r = cli.run({"--format", "json", "vatkey", "rate", "2", "01.07.2009"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Datum").toString(), "2009-07-01");
}

// A data root on a medium nobody may write: as root only a read-only mount
// keeps the program from writing, so the commands run inside one.
class ReadOnlyRoot : public testing::Test {
protected:
    // Builds the call itself instead of using CliRunner::run so it can wrap it in unshare. It sets
    // the same XDG_CONFIG_HOME as the runner but not KONTORIX_HOME.
    CliRunner::Result run(const QStringList& args) const
    {
        QStringList call{QString::fromUtf8(KONTORIX_CLI_PATH), "--data", cli.data()};
        call += args;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", cli.home() + "/config");
        if (!env.contains("KONTORIX_SHARE"))
            env.insert("KONTORIX_SHARE", shareDir());
        p.setProcessEnvironment(env);
        if (geteuid() == 0) {
            const QString dir = cli.data();
            // Inside sh -c, $0 is the data directory and "-" becomes $1. shift drops the "-", so
            // "$@" is exactly the CLI path and its arguments, exec'd after the bind mount over the
            // directory is remounted read-only in the private namespace.
            p.start("unshare", QStringList{"-m", "sh", "-c",
                                           "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && shift && "
                                           "exec \"$@\"",
                                           dir, "-"} + call);
        } else {
            // takeFirst splits off the program path, leaving only its arguments.
            p.start(call.takeFirst(), call);
        }
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // As root the mount does the work, so only non-root runs need chmod. a-w removes write
    // permission for everyone, recursively; u+w gives it back to the owner.
    void setReadOnly(bool on)
    {
        if (geteuid() == 0)
            return;
        QProcess::execute("chmod", {"-R", on ? "a-w" : "u+w", cli.data()});
    }
    // Restores write permission so the temporary directory can be written again after each test,
    // even a failed or skipped one.
    void TearDown() override { setReadOnly(false); }

    CliRunner cli;
};

TEST_F(ReadOnlyRoot, ReadingCommandsWorkWritingOnesSaySo)
{
    // Set up through the runner while the root is still writable.
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Nur Lesen GmbH", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    setReadOnly(true);
    // If unshare cannot make a mount namespace, its error names unshare and the test is skipped
    // instead of failing.
    if (geteuid() == 0 && run({"company", "list"}).err.contains("unshare"))
        GTEST_SKIP() << "no mount namespace for a read-only data root here";

    const QList<QStringList> reading = {{"state"}, {"accounts"}, {"company", "list"}, {"account", "show", "1200"},
                                        {"sql", "SELECT COUNT(*) FROM KONTEN"}, {"vatkey", "list"},
                                        {"vatkey", "rate", "2", "2009-07-01"}, {"year", "list"},
                                        {"costcentre", "list"}};
    for (const QStringList& args : reading) {
        const auto r = run(args);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // The company opened before the root turned read-only is still reported.
    EXPECT_TRUE(run({"state"}).out.contains("MandantName: Nur Lesen GmbH"));

    // Each writing command exits 3 with "ist schreibgeschützt". The absence of "nicht anlegen"
    // shows the read-only root is reported as such, not as a failure to create something.
    const QList<QStringList> writing = {{"company", "create", "--firma1", "X"}, {"init"}, {"company", "open", "1"},
                                        {"account", "add", "1205", "--name", "Bank", "--class", "1,6,17,9999"},
                                        {"year", "create", "2010"}, {"check"}};
    for (const QStringList& args : writing) {
        const auto r = run(args);
        EXPECT_EQ(r.exitCode, 3) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("ist schreibgeschützt")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("nicht anlegen")) << r.err.toStdString();
    }
}

} // namespace
