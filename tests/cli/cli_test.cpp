/*
 * Runs the CLI end to end through a fresh CliRunner per test. It covers setting up an
 * installation, creating, opening and deleting companies, reading state and accounts, read-only
 * SQL, the account tree, and the check command. The tests also fix the exit codes: 2 for a wrong
 * call, 1 for a refusal or data error, and 3 when a full check finds faults. Several tests damage
 * the data directly, through a configuration file, a table or a company record. They then check
 * that the CLI reports the damage rather than using the data.
 */
#include "clirunner.h"

#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// A linear search by Kontonummer. It returns an empty object when the number is missing, which
// callers test with isEmpty.
QJsonObject findAccount(const QJsonArray& accounts, int number)
{
    for (const auto& a : accounts)
        if (a.toObject().value("Kontonummer").toInt() == number)
            return a.toObject();
    return {};
}

} // namespace

// The whole road of a new installation: init, a company with a full chart,
// opening it, and reading its state and accounts.
TEST(Cli, InitCreateOpenStateAccounts)
{
    CliRunner cli;
    // init reports the data root and that its structure is current.
    auto r = cli.run({"init"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Programmverzeichnis: " + cli.data()));
    EXPECT_TRUE(r.out.contains("Struktur: aktuell"));

    // --start-month 7 makes the business year run from July 2009 to June 2010, as Jahr_Start and
    // Jahr_Ende in the state show below.
    r = cli.run({"company", "create", "--firma1", "Muster GmbH", "--chart", "SKR 03", "--year", "2009",
                 "--start-month", "7", "--ust-art", "1", "--steuernummer", "12/345/67890", "--f-finanznr", "2166",
                 "--eg-identnummer", "DE123456789", "--land", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The first company gets number 1 and the directory MAN1.
    EXPECT_TRUE(r.out.contains("Mandant: 1\n"));
    EXPECT_TRUE(r.out.contains("Verzeichnis: MAN1\n"));

    r = cli.run({"--format", "json", "company", "list"});
    ASSERT_EQ(r.exitCode, 0);
    // The company list is a JSON array whose fields carry their stored names. This includes names
    // with a space or an underscore, from which the options were derived.
    const QJsonObject company = r.json().array().at(0).toObject();
    EXPECT_EQ(company.value("Firma1").toString(), "Muster GmbH");
    EXPECT_EQ(company.value("Steuernummer").toString(), "12/345/67890");
    EXPECT_EQ(company.value("EG Identnummer").toString(), "DE123456789");
    EXPECT_EQ(company.value("Jahr_Start").toString(), "2009-07-01");
    EXPECT_EQ(company.value("UST_Art").toInt(), 1);
    EXPECT_FALSE(company.contains("PASSUSER")) << "password hashes are not shown";

    r = cli.run({"company", "open", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Opening writes FIBU5.CFG into the data root; the SQL test below edits its lines.
    EXPECT_TRUE(QFile::exists(cli.data() + "/FIBU5.CFG")) << "written like the desktop program";

    r = cli.run({"--format", "json", "state"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject state = r.json().object();
    EXPECT_EQ(state.value("AktMandant").toInt(), 1);
    EXPECT_EQ(state.value("AktJahr").toInt(), 2009);
    EXPECT_EQ(state.value("MandantName").toString(), "Muster GmbH");
    EXPECT_EQ(state.value("AktUstArt").toInt(), 1);
    // The year directory is the data root, then MAN1, then 2009.
    EXPECT_EQ(state.value("Jahrverzeichnis").toString(), cli.data() + "/MAN1/2009");
    EXPECT_EQ(state.value("SammelkontoForderungen").toInt(), 1400);
    EXPECT_EQ(state.value("SammelkontoVerbindlichkeiten").toInt(), 1600);
    EXPECT_EQ(state.value("Land").toInt(), 4) << "the federal state given at creation";
    EXPECT_EQ(state.value("Jahr_Start").toString(), "2009-07-01");
    EXPECT_EQ(state.value("Jahr_Ende").toString(), "2010-06-30");
    EXPECT_EQ(state.value("Programmtitel").toString(), "ZEM-Kontorix 2009 V5.02 ");

    r = cli.run({"--format", "json", "accounts"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray accounts = r.json().array();
    // The delivered SKR 03 chart holds more than 1000 accounts.
    EXPECT_GT(accounts.size(), 1000);
    const QJsonObject debtors = findAccount(accounts, 1400);
    ASSERT_FALSE(debtors.isEmpty());
    for (const char* key : {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2", "Ebene3", "Steuersatz",
                            "UST-POS", "B_Saldo"})
        EXPECT_TRUE(debtors.contains(key)) << key;
    EXPECT_TRUE(debtors.value("B_Saldo").isDouble()) << "amounts are JSON numbers";
    EXPECT_EQ(debtors.value("Ebene3").toInt(), 19);

    // A year the company does not have is refused and the open year stays.
    r = cli.run({"company", "open", "1", "--year", "2011"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("MELDUNG: Das Buchungsjahr 2011 fehlt.")) << r.err.toStdString();
    // After the refused open, the state still shows 2009.
    EXPECT_EQ(cli.run({"--format", "json", "state"}).json().object().value("AktJahr").toInt(), 2009);
}

TEST(Cli, SqlIsReadOnlyOnTheOpenYear)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "A", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);

    // The column name containing "-" must be quoted in the SQL.
    auto r = cli.run({"--format", "json", "sql", "SELECT Kontonummer, \"UST-POS\" FROM KONTEN WHERE Kontonummer = 1600"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().array().at(0).toObject().value("Kontonummer").toInt(), 1600);

    const char* refused[] = {"DELETE FROM KONTEN", "SELECT 1; DELETE FROM KONTEN", "WITH x AS (SELECT 1) DELETE FROM KONTEN",
                             "ATTACH DATABASE '/tmp/x.db' AS x", "PRAGMA query_only = OFF"};
    for (const char* sql : refused) {
        r = cli.run({"sql", sql});
        EXPECT_EQ(r.exitCode, 1) << sql;
    }
    r = cli.run({"sql", "SELECT COUNT(*) AS n FROM KONTEN -- ; DELETE"});
    EXPECT_EQ(r.exitCode, 0) << "a \";\" in a comment is no second statement";
    // Plain-text output starts with a header line, so value(1) is the count itself.
    EXPECT_GT(r.out.split('\n').value(1).toInt(), 1000) << "nothing was deleted";
    // An unknown table is a data error, with exit code 1.
    EXPECT_EQ(cli.run({"sql", "SELECT * FROM FEHLT"}).exitCode, 1);

    // With Passwortschutz switched on (line 14) and a master password (line 12) nothing opens without a sign-on.
    QFile cfg(cli.data() + "/FIBU5.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    // The content is split on "\n", so lines[11] and lines[13] are the 12th and 14th lines that
    // the comment above refers to.
    QList<QByteArray> lines = cfg.readAll().split('\n');
    cfg.close();
    lines[11] = "Geheim";
    lines[13] = "TRUE";
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cfg.write(lines.join('\n'));
    cfg.close();
    // Now even a harmless query is refused with exit code 1, and the message mentions
    // Passwortschutz.
    r = cli.run({"sql", "SELECT 1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Passwortschutz")) << r.err.toStdString();
}

TEST(Cli, UsageErrorsChangeNothing)
{
    // With Root::Missing the runner's data directory does not exist, so the last check can show
    // that no call created it.
    CliRunner cli(CliRunner::Root::Missing);
    // Every call is wrong: no words, an unknown command, an unknown format, a group without a
    // subcommand, an out-of-range --ust-art, an unknown option, two currency flags that exclude
    // each other, a company that is no number, an --answer without "=", and --year without a
    // value.
    const QList<QStringList> calls = {
        {},
        {"frobnicate"},
        {"--format", "xml", "state"},
        {"company"},
        {"company", "create", "--firma1", "X", "--ust-art", "5"},
        {"company", "create", "--firma1", "X", "--unbekannt", "1"},
        {"company", "create", "--firma1", "X", "--euro", "--national-currency"},
        {"company", "open", "eins"},
        {"init", "--answer", "ohne-gleichheitszeichen"},
        {"state", "--year"},
    };
    for (const QStringList& args : calls) {
        const auto r = cli.run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        // Either the usage text or a MELDUNG line must explain the refusal.
        EXPECT_TRUE(r.err.contains("Aufruf:") || r.err.startsWith("MELDUNG: ")) << r.err.toStdString();
    }
    EXPECT_FALSE(QDir(cli.data()).exists()) << "no usage error prepared the data root";
}

TEST(Cli, RefusalsAndDataErrorsHaveTheirExitCodes)
{
    CliRunner cli;
    // Before any company is opened, state refuses with exit code 1.
    auto r = cli.run({"state"});
    EXPECT_EQ(r.exitCode, 1) << "no company opened yet";
    EXPECT_TRUE(r.err.contains("MELDUNG: Es ist kein Mandant geöffnet."));
    EXPECT_EQ(cli.run({"company", "open", "7"}).exitCode, 1);
    // An unknown chart is a refusal with exit code 1, not a usage error with exit code 2.
    EXPECT_EQ(cli.run({"company", "create", "--firma1", "X", "--chart", "SKR 99"}).exitCode, 1);

    // MAN1 exists (and cannot even be written): it is passed over, never taken.
    ASSERT_TRUE(QFile::link("/proc", cli.data() + "/MAN1"));
    r = cli.run({"company", "create", "--firma1", "X"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Verzeichnis: MAN2\n")) << r.out.toStdString();

    // A damaged start configuration is reported and not used.
    QFile cfg(cli.data() + "/FIBU5.CFG");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    // A single line that is no valid configuration replaces the file written on open.
    cfg.write("kaputt\n");
    cfg.close();
    r = cli.run({"state"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("ist beschädigt und wird nicht verwendet.")) << r.err.toStdString();
}

TEST(Cli, AnswersDecideTheQuestionsOtherwiseTheCautiousButton)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Weg"}).exitCode, 0);

    // Without --answer the deletion question gets the cautious Abbruch, nothing is deleted and the
    // exit code is 1. The question is printed on stderr with its line break.
    auto r = cli.run({"company", "delete", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("FRAGE: Möchten Sie wirklich diesen\nMandanten löschen? [Löschen|Abbruch] -> Abbruch"))
        << r.err.toStdString();

    // The first rule fits the first question only; the second question takes the next rule.
    r = cli.run({"--answer", "Mandanten löschen?=Löschen", "--answer", "nicht mehr=wirklich Löschen", "company", "delete", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The second question was decided by the second rule.
    EXPECT_TRUE(r.err.contains("] -> wirklich Löschen"));
    EXPECT_EQ(cli.run({"--format", "json", "company", "list"}).json().array().size(), 0);
    EXPECT_TRUE(QFile::exists(cli.data() + "/MAN1/kontorix.db")) << "only the record is deleted";
}

TEST(Cli, CheckReportsEveryLevel)
{
    CliRunner cli;
    // Before any company exists, check covers only the data root, printed tab-separated with
    // MAN_ST marked current.
    auto r = cli.run({"check"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(cli.data() + "\tMAN_ST\taktuell"));
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "A", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    r = cli.run({"--format", "json", "check", "--full"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Once a company and its year are open, the full check gives three rows, and the third uses
    // the start_jahr template.
    EXPECT_EQ(r.json().array().size(), 3);
    EXPECT_EQ(r.json().array().at(2).toObject().value("Vorlage").toString(), "start_jahr");
}

TEST(Cli, AccountGroupsAndTheClassificationTree)
{
    CliRunner cli;
    // This test uses the SKR 04 chart, in which 1200 sits under the node found below.
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "A", "--chart", "SKR 04", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    const int all = cli.run({"--format", "json", "accounts"}).json().array().size();
    EXPECT_EQ(cli.run({"--format", "json", "accounts", "--group", "1"}).json().array().size(), all)
        << "the delivered chart holds general-ledger accounts only";
    EXPECT_EQ(cli.run({"--format", "json", "accounts", "--group", "2"}).json().array().size(), 0);
    // Group 7 is outside the known groups and gives exit code 2.
    EXPECT_EQ(cli.run({"accounts", "--group", "7"}).exitCode, 2);

    const auto r = cli.run({"--format", "json", "accounts", "--tree"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject root = r.json().object();
    EXPECT_EQ(root.value("Text").toString(), "alle Konten");
    // Receivables 1200 of SKR 04 hang below the node of their levels.
    std::function<QJsonObject(const QJsonObject&)> holder = [&](const QJsonObject& node) -> QJsonObject {
        for (const auto& a : node.value("Konten").toArray())
            if (a.toObject().value("Kontonummer").toInt() == 1200)
                return node;
        for (const auto& child : node.value("Unterebenen").toArray())
            if (const QJsonObject found = holder(child.toObject()); !found.isEmpty())
                return found;
        return {};
    };
    const QJsonObject node = holder(root);
    ASSERT_FALSE(node.isEmpty());
    EXPECT_EQ(node.value("Ebene3").toInt(), 19);
    EXPECT_EQ(node.value("Ebene0").toInt(), 1);

    // Each place shows the code account add --class takes, and a new account
    // put there with it lands beside 1200.
    const QString place = node.value("Klasse").toString();
    // Klasse is the four levels joined by commas, the same form that --class takes.
    EXPECT_EQ(place, QString("%1,%2,%3,%4")
                         .arg(node.value("Ebene0").toInt())
                         .arg(node.value("Ebene1").toInt())
                         .arg(node.value("Ebene2").toInt())
                         .arg(node.value("Ebene3").toInt()));
    const auto text = cli.run({"accounts", "--tree"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = text.out.split('\n');
    // In the text tree, account lines are indented and start with "- " followed by the number.
    const qsizetype bank = lines.indexOf(QRegularExpression("^\\s+- 1200 .*"));
    ASSERT_GT(bank, 0) << text.out.toStdString();
    // The loop walks up over the sibling account lines to the heading of their node, which must
    // end with "--class" and that code.
    qsizetype above = bank - 1;
    while (above > 0 && lines[above].trimmed().startsWith("- "))
        --above;
    EXPECT_TRUE(lines[above].endsWith("  --class " + place)) << lines[above].toStdString();
    // Account 1201, added with the same code, gets the same Ebene3 of 19 as 1200.
    const auto added = cli.run({"--format", "json", "account", "add", "1201", "--name", "Forderung neu", "--class", place});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(added.json().object().value("Ebene3").toInt(), 19);
}

// Companies and years left half created by older versions were all called
// "aktuell": the full check covers every company and year and names them.
TEST(Cli, FullCheckNamesHalfCreatedCompaniesAndYears)
{
    CliRunner cli;
    for (const char* firma : {"Ganz", "Ohne Steuern", "Ohne Konfiguration"})
        ASSERT_EQ(cli.run({"company", "create", "--firma1", firma, "--chart", "SKR 03", "--year", "2009"}).exitCode, 0);
    auto r = cli.run({"--format", "json", "check", "--full"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The seven rows are the data root, three companies, and one year for each company.
    EXPECT_EQ(r.json().array().size(), 7) << "P, three companies and their years";

    {
        // Both Database objects end with the block, before the CLI runs again.
        kx::Database year(cli.data() + "/MAN2/2009");
        // Three faults are planted: an empty MWST table in MAN2's year, a record for company 9
        // without a directory, and MAN3 without its MANDANT.CFG.
        ASSERT_TRUE(year.exec("DELETE FROM MWST"));
        kx::Database p(cli.data());
        ASSERT_TRUE(p.exec("INSERT INTO MANDANT (Mandant, Firma1) VALUES (9, 'Ohne Verzeichnis')"));
    }
    ASSERT_TRUE(QFile::remove(cli.data() + "/MAN3/MANDANT.CFG"));
    r = cli.run({"--format", "json", "check", "--full"});
    // A full check that finds faults ends with exit code 3.
    EXPECT_EQ(r.exitCode, 3);
    QStringList failed;
    for (const auto& row : r.json().array())
        if (row.toObject().value("Ergebnis").toString() == "Fehler")
            failed.append(row.toObject().value("Verzeichnis").toString().remove(cli.data() + "/"));
    EXPECT_EQ(failed, (QStringList{"MAN2/2009", "MAN3", "Mandant 9"}));
    // Each fault is also named on stderr with its reason.
    EXPECT_TRUE(r.err.contains("Die Tabelle MWST in " + cli.data() + "/MAN2/2009 fehlt oder ist leer")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("MANDANT.CFG fehlt."));
    EXPECT_TRUE(r.err.contains("Der Mandant 9 hat kein Verzeichnis."));
}
