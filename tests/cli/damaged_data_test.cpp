#include "clirunner.h"
#include "support/damagedpage.h"

#include "store/database.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace kx::test;

namespace {

// A company with the SKR 03 chart (1,300 accounts) whose 2009 holds `postings` postings.
void openCompanyWithPostings(const CliRunner& cli, int postings)
{
    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Muster GmbH", "--chart", "SKR 03", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    kx::Database j(cli.data() + "/MAN1/2009");
    ASSERT_TRUE(j.exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, Buchungstext, Datum, Art) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "SELECT 1200, 8400, i, i, 0, 'Erlös ' || i, '2009-03-01', 1 FROM n",
                       {postings}))
        << j.lastError().toStdString();
}

QString damagedText(const QString& yearDir)
{
    return "Die Datenbank " + kx::databaseFile(yearDir) + " ist beschädigt";
}

} // namespace

// A damaged page in the middle of a table ended its rows early, and the
// commands printed half a table with exit code 0 as if it were the whole.
TEST(DamagedData, ADamagedPageEndsTheReadingWithExitCode3)
{
    CliRunner cli;
    openCompanyWithPostings(cli, 3006);
    const QString year = cli.data() + "/MAN1/2009";
    struct Case {
        const char* table;
        QStringList command;
    };
    const Case cases[] = {
        {"BUCHUNG", {"sql", "SELECT * FROM BUCHUNG"}},
        {"BUCHUNG", {"--format", "json", "sql", "SELECT * FROM BUCHUNG ORDER BY rowid"}},
        {"KONTEN", {"accounts"}},
        {"KONTEN", {"--format", "json", "accounts", "--group", "1"}},
    };
    QString damaged;
    for (const Case& c : cases) {
        if (damaged != c.table) {
            ASSERT_GT(damageTablePage(year, c.table), 0) << c.table;
            damaged = c.table;
        }
        const auto r = cli.run(c.command);
        const std::string what = c.command.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, 3) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("MELDUNG: " + damagedText(year))) << what << "\n" << r.err.toStdString();
        if (c.command.contains("json")) {
            EXPECT_TRUE(QJsonDocument::fromJson(r.out.toUtf8()).isNull()) << what << ": a cut list is no whole JSON";
        }
    }
}

// The sql command gathered the whole result before printing it: a million rows
// took 1.26 GB. Under a data limit far below that it now streams them through.
TEST(DamagedData, SqlStreamsAMillionRowsUnderAMemoryLimit)
{
    CliRunner cli;
    openCompanyWithPostings(cli, 10);
    const auto r = cli.runLimited(
        {"sql", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                "SELECT i AS Nummer, printf('Zeile %08d mit etwas Text', i) AS Text FROM n"},
        [] {
            const rlimit limit{300L << 20, 300L << 20};
            setrlimit(RLIMIT_DATA, &limit);
        });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count('\n'), 1000001);
    EXPECT_TRUE(r.out.startsWith("Nummer\tText\n1\tZeile 00000001 mit etwas Text\n"));
    EXPECT_TRUE(r.out.endsWith("1000000\tZeile 01000000 mit etwas Text\n"));
}

// A year file cut in half opened with exit code 0; afterwards every command
// said that no company was open, and the full check called only P "aktuell".
TEST(DamagedData, AYearFileCutOrOverwrittenIsNamedAtOpeningAndByTheCheck)
{
    struct Case {
        const char* damage;
        void (*apply)(QFile&);
    };
    const Case cases[] = {
        {"cut in half", [](QFile& f) { f.resize(f.size() / 2); }},
        {"header overwritten",
         [](QFile& f) {
             f.open(QIODevice::ReadWrite);
             f.write(QByteArray(4096, 'x'));
             f.close();
         }},
    };
    for (const Case& c : cases) {
        CliRunner cli;
        openCompanyWithPostings(cli, 2000);
        const QString year = cli.data() + "/MAN1/2009";
        QFile file(kx::databaseFile(year));
        c.apply(file);

        for (const QStringList& command : {QStringList{"company", "open", "1"}, QStringList{"state"},
                                           QStringList{"sql", "SELECT COUNT(*) FROM KONTEN"}}) {
            const auto r = cli.run(command);
            const std::string what = std::string(c.damage) + ": " + command.join(' ').toStdString();
            EXPECT_EQ(r.exitCode, 3) << what << "\n" << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(damagedText(year))) << what << "\n" << r.err.toStdString();
            EXPECT_FALSE(r.err.contains("kein Mandant geöffnet")) << what;
            EXPECT_FALSE(r.out.contains("Jahrverzeichnis")) << what << ": nothing was opened";
        }
        const auto r = cli.run({"check", "--full"});
        EXPECT_EQ(r.exitCode, 3) << c.damage << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(year + "\tstart_jahr\tFehler")) << c.damage << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(damagedText(year))) << c.damage << "\n" << r.err.toStdString();
    }
}
