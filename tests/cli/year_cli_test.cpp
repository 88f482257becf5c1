#include "clirunner.h"

#include "store/database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

// A company with the SKR 03 chart: the year commands from creating 2010 to
// carrying the balances of 2009 into it.
TEST(YearCli, CreateCloseMonthAndCarryForward)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "create", "--firma1", "Muster GmbH", "--chart", "SKR 03", "--year", "2009"}).exitCode, 0);
    ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
    const QString y2009 = cli.data() + "/MAN1/2009";
    {
        kx::Database j(y2009);
        // Bank 1200 against the opening account 9000, then revenue 8400 into the bank.
        ASSERT_TRUE(j.exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, Datum, Art) VALUES "
                           "(1200, 9000, 1000, 1000, 0, '2009-01-02', 1), (1200, 8400, 250, 250, 0, '2009-02-01', 1)"));
        ASSERT_TRUE(j.exec("INSERT INTO OP (Kontonummer, Belegnummer, Betrag) VALUES (10000, 'RE-1', 99.5)"));
    }

    auto r = cli.run({"--format", "json", "year", "create", "2010"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Jahrverzeichnis").toString(), cli.data() + "/MAN1/2010");
    r = cli.run({"year", "create", "2010"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Buchungsjahr schon vorhanden!")) << r.err.toStdString();

    r = cli.run({"--format", "json", "year", "list"});
    ASSERT_EQ(r.exitCode, 0);
    const QJsonArray years = r.json().array();
    ASSERT_EQ(years.size(), 2);
    EXPECT_EQ(years.at(1).toObject().value("Buchungsjahr").toInt(), 2010);
    EXPECT_EQ(years.at(1).toObject().value("Status").toInt(), 1);

    r = cli.run({"--format", "json", "year", "close-month", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.json().object().value("AB_03").toBool());
    r = cli.run({"--format", "json", "year", "close-month", "3", "--reopen"});
    EXPECT_FALSE(r.json().object().value("AB_03").toBool());
    EXPECT_EQ(cli.run({"year", "close-month", "13"}).exitCode, 2);

    r = cli.run({"--format", "json", "year", "carry-forward", "--carry-account", "9000", "--equity-account", "809",
                 "--filter", "Kontonummer = 1; DROP TABLE KONTEN"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Filter ist leider nicht möglich!"));
    const QJsonObject done = r.json().object();
    EXPECT_EQ(done.value("Buchungen").toInt(), 2); // the profit of 250 and the bank's 1250
    EXPECT_EQ(done.value("OffenePosten").toInt(), 1);
    EXPECT_EQ(done.value("Ergebnis").toDouble(), 250.0);

    r = cli.run({"year", "carry-forward", "--carry-account", "9000", "--equity-account", "809"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("Warnung: Salden wurden schon ins nächste Jahr gebucht!"));
    EXPECT_TRUE(r.out.contains("OffenePosten: 0"));

    r = cli.run({"--format", "json", "year", "open", "2010"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("AktJahr").toInt(), 2010);
    r = cli.run({"--format", "json", "sql", "SELECT COUNT(*) AS n FROM BUCHUNG WHERE Buchungsnummer LIKE 'EB%'"});
    EXPECT_EQ(r.json().array().at(0).toObject().value("n").toInt(), 4) << r.out.toStdString();
    EXPECT_EQ(cli.run({"year", "align-next"}).exitCode, 0) << "without a next year nothing happens";
}
