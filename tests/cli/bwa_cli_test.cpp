/*
 * Runs the CLI's bwa and chart commands on a company with three postings and reads their JSON
 * output. The entries helper flattens the computed lines into one object, so a test can look up a
 * line's period amount and its year-to-date amount by line number. The tests cover the period
 * options (month, quarter, year and a free range), output in DM, refusals with exit codes 2 and 1,
 * and the PDF. They also cover chart series whose values are traced from the same three postings.
 */
#include "clirunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// An SKR 03 company in 2009: revenue in March (8400, line 1), rent in
// January (4200, line 7), goods in April (3400, line 3).
struct BwaCli : ::testing::Test {
    CliRunner cli;

    void SetUp() override
    {
        auto r = cli.run({"company", "create", "--firma1", "Buch GmbH", "--chart", "SKR 03", "--year", "2009"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        for (const QStringList& p : {QStringList{"2009-03-10", "1200", "8400", "119"},
                                     QStringList{"2009-01-05", "4200", "1200", "59.50"},
                                     QStringList{"2009-04-01", "3400", "1200", "238"}}) {
            // No --kind is given here. The gross amounts 119, 59.50 and 238 reach the BWA lines as
            // 100, 50 and 200, as the values below show.
            r = cli.run({"post", "--date", p[0], "--debit", p[1], "--credit", p[2], "--amount", p[3]});
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }

    // The computed lines by entry: n the period, 100 + n the year to date.
    QJsonObject entries(const QStringList& args)
    {
        const auto r = cli.run(QStringList{"--format", "json", "bwa"} + args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QJsonObject byEntry;
        for (const QJsonValue& v : r.json().object().value("Zeilen").toArray()) {
            const QJsonObject line = v.toObject();
            // Both amounts of every line must be JSON numbers, not text.
            EXPECT_TRUE(line.value("Betrag").isDouble() && line.value("BetragKumuliert").isDouble());
            const int n = line.value("Zeile").toInt();
            byEntry.insert(QString::number(n), line.value("Betrag"));
            byEntry.insert(QString::number(100 + n), line.value("BetragKumuliert"));
        }
        return byEntry;
    }
};

} // namespace

TEST_F(BwaCli, PeriodsGiveThePeriodAndTheYearToDate)
{
    const QJsonObject march = entries({"--month", "3"});
    EXPECT_EQ(march.value("1").toDouble(), 100.00);
    EXPECT_EQ(march.value("7").toDouble(), 0.00);
    EXPECT_EQ(march.value("101").toDouble(), 100.00);
    EXPECT_EQ(march.value("107").toDouble(), 50.00);
    EXPECT_EQ(march.value("187").toDouble(), 50.00);
    EXPECT_FALSE(march.contains("0"));
    EXPECT_FALSE(march.contains("20")) << "lines that are not computed stay out";
    EXPECT_FALSE(march.contains("100"));

    const QJsonObject second = entries({"--quarter", "2"});
    EXPECT_EQ(second.value("3").toDouble(), -200.00);
    EXPECT_EQ(second.value("185").toDouble(), -100.00);

    const QJsonObject year = entries({});
    // Without a period option the whole open year is evaluated, the same as --year 2009.
    EXPECT_EQ(year, entries({"--year", "2009"}));
    EXPECT_EQ(year.value("85").toDouble(), -100.00);
    EXPECT_EQ(year.value("185").toDouble(), -100.00);

    const QJsonObject free = entries({"--from", "2009-03-01", "--to", "2009-04-30"});
    EXPECT_EQ(free.value("85").toDouble(), -100.00);
    EXPECT_EQ(free.value("187").toDouble(), 50.00);

    const auto text = cli.run({"--format", "json", "bwa", "--month", "3", "--euro"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(text.json().object().value("Zeitraum").toObject().value("Bezeichnung").toString(), "März 2009");
    EXPECT_EQ(text.json().object().value("Auswertung").toString(), "Auswertung in DM");
    // 100 EUR are 195.58 DM.
    EXPECT_EQ(text.json().object().value("Zeilen").toArray().first().toObject().value("Zeile").toInt(), 1);
    EXPECT_EQ(text.json().object().value("Zeilen").toArray().first().toObject().value("Betrag").toDouble(), 195.58);
}

TEST_F(BwaCli, RefusesContradictoryPeriodsAndPrintsThePdf)
{
    // Each is refused with exit code 2: month 13, quarter 0, a month together with a quarter,
    // --from without --to, and a start after the end.
    for (const QStringList& wrong : {QStringList{"--month", "13"}, QStringList{"--quarter", "0"},
                                     QStringList{"--month", "1", "--quarter", "1"}, QStringList{"--from", "2009-01-01"},
                                     QStringList{"--from", "2009-05-01", "--to", "2009-04-01"}}) {
        const auto r = cli.run(QStringList{"bwa"} + wrong);
        EXPECT_EQ(r.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // Another year of the company is not the open one: refused, not a wrong call.
    const auto otherYear = cli.run({"bwa", "--year", "2010"});
    EXPECT_EQ(otherYear.exitCode, 1);
    // The message names 2009, the year that is open.
    EXPECT_TRUE(otherYear.err.contains("2009")) << otherYear.err.toStdString();
    QTemporaryDir out;
    const QString pdf = out.filePath("bwa.pdf");
    // The PDF goes into a temporary directory, and the output names BWA.LST.
    const auto r = cli.run({"bwa", "--month", "3", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("BWA.LST")) << r.out.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
}

TEST_F(BwaCli, ChartValuesOfAnAccountAndOfTheProfitAndLoss)
{
    // The balance chart of 1200 gives one running balance per month. January is -59.5 after the
    // rent, March is -59.5 + 119 = 59.5, and from April on it is 59.5 - 238 = -178.5 through
    // December.
    auto r = cli.run({"--format", "json", "chart", "--kind", "saldo", "--account", "1200"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonObject o = r.json().object();
    EXPECT_EQ(o.value("Titel").toString(), "Diagramm von Konto : 1200 Bank");
    EXPECT_EQ(o.value("Reihe").toString(), "Buchjahr");
    const QJsonArray running = o.value("Punkte").toArray();
    ASSERT_EQ(running.size(), 12);
    EXPECT_EQ(running[0].toObject().value("Bezeichnung").toString(), "Jan");
    EXPECT_DOUBLE_EQ(running[0].toObject().value("Betrag").toDouble(), -59.5);
    EXPECT_DOUBLE_EQ(running[2].toObject().value("Betrag").toDouble(), 59.5);
    EXPECT_DOUBLE_EQ(running[11].toObject().value("Betrag").toDouble(), -178.5);

    r = cli.run({"--format", "json", "chart", "--kind", "gv"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray year = r.json().object().value("Punkte").toArray();
    ASSERT_EQ(year.size(), 3);
    EXPECT_EQ(year[2].toObject().value("Bezeichnung").toString(), "Verlust");
    EXPECT_DOUBLE_EQ(year[2].toObject().value("Betrag").toDouble(), 150); // 100 revenue, 50 rent, 200 goods

    // In the monthly expense chart, index 3 is April, with the 200 of goods.
    r = cli.run({"--format", "json", "chart", "--kind", "ausgaben", "--view", "monat"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Titel").toString(), "Ausgaben (Monatsverlauf)");
    EXPECT_DOUBLE_EQ(r.json().object().value("Punkte").toArray()[3].toObject().value("Betrag").toDouble(), 200);

    // These option combinations are wrong calls and give exit code 2. An account the chart does
    // not have is a refusal and gives exit code 1.
    for (const QStringList& wrong : {QStringList{"--kind", "saldo"}, QStringList{"--kind", "torte"},
                                     QStringList{"--kind", "gv", "--view", "gesamt"},
                                     QStringList{"--kind", "gv", "--account", "1200"}})
        EXPECT_EQ(cli.run(QStringList{"chart"} + wrong).exitCode, 2) << wrong.join(' ').toStdString();
    EXPECT_EQ(cli.run({"chart", "--kind", "saldo", "--account", "4711"}).exitCode, 1);
}
