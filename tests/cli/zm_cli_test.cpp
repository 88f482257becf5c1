/*
 * Drives the zm command through the command-line runner and checks the JSON listing, the CSV and
 * XML files and the PDF printout. SetUp creates and opens one company, then writes rows straight
 * into its year database, so every test starts with the same three supplies: two in the first
 * quarter and one in the second. Each run passes its own quarter, correction flag and output
 * options, while all runs within a test share the same data and home directory.
 */
#include "clirunner.h"

#include "store/database.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// A company with an EU VAT id, one customer in Austria and supplies in the
// first and second quarter of 2009.
struct ZmCli : ::testing::Test {
    CliRunner cli;

    void SetUp() override
    {
        ASSERT_EQ(cli.run({"company", "create", "--firma1", "Brücken & Co", "--eg-identnummer", "DE123456789",
                           "--year", "2009"})
                      .exitCode,
                  0);
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        // The year database lies below the data directory, under the company folder and the year
        // given at creation, so it can only be opened after the create and open calls above.
        kx::Database year(cli.data() + "/MAN1/2009");
        // INSERT OR REPLACE lets these two accounts overwrite any rows with the same numbers that
        // the chart brought with it; account 8125 carries the VAT position that the listing
        // reports as HUSTPOS.
        ASSERT_TRUE(year.exec("INSERT OR REPLACE INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, \"UST-POS\") VALUES "
                              "(8125, 'EG-Lieferungen', 0, 41), (10001, 'Kunde Wien', 4, NULL)"))
            << year.lastError().toStdString();
        // The address ties customer account 10001 to the EU id with its country prefix, which the
        // listing splits into AT and U1234.
        ASSERT_TRUE(year.exec("INSERT INTO ADRESSEN (KNummer, Kontonummer, EGID) VALUES (1, 10001, 'AT U1234')"));
        // The January and February lines fall into quarter 1 and the May line into quarter 2;
        // nothing falls into quarter 3.
        ASSERT_TRUE(year.exec("INSERT INTO BUCHUNG (Datum, Art, Soll, Haben, Brutto, Netto, USTBetrag) VALUES "
                              "('2009-01-10', 1, 10001, 8125, 100.6, 100.6, 0), "
                              "('2009-02-10', 1, 10001, 8125, 50.6, 50.6, 0), "
                              "('2009-05-10', 1, 10001, 8125, 70, 70, 0)"));
    }
};

TEST_F(ZmCli, ListsTheQuarterAndWritesBothFiles)
{
    auto r = cli.run({"--format", "json", "zm", "--quarter", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = r.json().object();
    EXPECT_EQ(o.value("Zeitraum").toObject().value("Bezeichnung").toString(), "I. Quartal 2009");
    const QJsonArray rows = o.value("Buchungen").toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toObject().value("EG_ID").toString(), "AT U1234");
    EXPECT_EQ(rows.at(0).toObject().value("HUSTPOS").toInt(), 41);
    EXPECT_EQ(rows.at(0).toObject().value("UStIdNr").toString(), "U1234");
    EXPECT_EQ(rows.at(0).toObject().value("Brutto").toDouble(), 100.6);

    const QString csv = cli.home() + "/zm.csv";
    // The CSV sums each customer id: 100.6 + 50.6 = 151.2, which is written as the whole amount
    // 151.
    r = cli.run({"zm", "--quarter", "1", "--csv", csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("wirde erzeugt und muss nun in das Onlineformular eingelesen werden!"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              "Laenderkennzeichen,USt-IdNr.,Betrag(EUR),Dreiecksgeschaeft\r\nAT,U1234,151,L\r\n");

    const QString xml = cli.home() + "/zm.xml";
    // Quarter 2 holds only the May supply of 70. knri2 carries the company's EU id without its DE
    // prefix, and the name is written with HTML entities.
    r = cli.run({"zm", "--quarter", "2", "--corrected", "--xml", xml});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile x(xml);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(x.readAll());
    for (const char* line : {"<element id=\"knri2\">123456789</element>", "<element id=\"Uname\">Br&uuml;cken &amp; Co</element>",
                             "<element id=\"berichtigung\">true</element>", "<element id=\"quart\">2</element>",
                             "<element id=\"betrag\">70</element>"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
}

TEST_F(ZmCli, PrintsAndRefusesOtherPeriodsAndTwoOutputs)
{
    EXPECT_NE(cli.run({"zm", "--month", "1"}).exitCode, 0);
    EXPECT_NE(cli.run({"zm", "--quarter", "5"}).exitCode, 0);
    EXPECT_NE(cli.run({"zm", "--xml", "a.xml", "--csv", "b.csv"}).exitCode, 0);
    EXPECT_EQ(cli.run({"zm", "--quarter", "1", "--pdf", cli.home() + "/q1.pdf"}).exitCode, 0);
    EXPECT_GT(QFile(cli.home() + "/q1.pdf").size(), 1000);
    // Nothing listed in the third quarter: nothing to print.
    EXPECT_EQ(cli.run({"zm", "--quarter", "3", "--pdf", cli.home() + "/zm.pdf"}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(cli.home() + "/zm.pdf"));
}

} // namespace
} // namespace kx::test
