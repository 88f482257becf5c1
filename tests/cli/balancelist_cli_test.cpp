/*
 * Runs the CLI's balance-list command on a company prepared by the fixture and reads the JSON rows
 * by account number. Every test starts from the same two postings of 119: February moves the bank
 * account up and March moves it back down, so the expected amounts follow from them. The tests
 * check period filters, filtering to balances only, ordering, and totals kept apart for
 * general-ledger, debtor and creditor accounts. They also check that bad options are refused with
 * exit code 2 and that a PDF is written.
 */
#include "clirunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// An SKR 03 company in 2009 with a sale in February and an expense in March.
struct BalanceListCli : ::testing::Test {
    // Each fixture has its own CliRunner, and every run below works on its data, so the company
    // made in SetUp is the one the tests read.
    CliRunner cli;

    void SetUp() override
    {
        auto r = cli.run({"company", "create", "--firma1", "Salden GmbH", "--chart", "SKR 03", "--year", "2009"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The company is opened before posting; the posts and lists below go to the opened
        // company's 2009 year.
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        for (const QStringList& p : {QStringList{"--date", "2009-02-10", "--debit", "1200", "--credit", "8400"},
                                     QStringList{"--date", "2009-03-15", "--debit", "4200", "--credit", "1200"}}) {
            // Both postings are gross 119 of the dialog kind. The rows checked below show 100 of
            // each landing on 8400 and on 4200.
            r = cli.run(QStringList{"post", "--amount", "119", "--kind", "dialog"} + p);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }

    // Account number -> its row of the list.
    QMap<int, QJsonObject> list(const QStringList& args)
    {
        // --format json must come before the command word. A failed call is reported but still
        // returns a map, then an empty one.
        const auto r = cli.run(QStringList{"--format", "json", "balance-list"} + args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QMap<int, QJsonObject> rows;
        // Rows are keyed by number, so a second row with the same number would replace the first.
        for (const auto& v : r.json().object().value("Konten").toArray())
            rows.insert(v.toObject().value("Kontonummer").toInt(), v.toObject());
        return rows;
    }
};

} // namespace

TEST_F(BalanceListCli, MonthCarriesEarlierPostingsAndSplitsByNature)
{
    // For March over 1200-8400, the February posting shows only as carry-in and the March posting
    // as movement.
    const auto rows = list({"--month", "3", "--range", "1200-8400"});
    ASSERT_TRUE(rows.contains(1200) && rows.contains(8400) && rows.contains(4200));
    EXPECT_FALSE(rows.contains(1000)) << "below the range";
    const QJsonObject bank = rows[1200];
    // The bank took in 119 in February, so its prior balance is 119. March moved 119 out on the
    // credit side, leaving 119 - 119 = 0.
    EXPECT_DOUBLE_EQ(bank["B_VSaldo"].toDouble(), 119);
    EXPECT_DOUBLE_EQ(bank["B_Soll"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(bank["B_Haben"].toDouble(), 119);
    EXPECT_DOUBLE_EQ(bank["B_Saldo"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(bank["EB_Soll"].toDouble(), 119);
    EXPECT_TRUE(bank["EB_Haben"].isDouble()) << "0 as a number, not the text \"0\"";
    // The class comes as text with a leading zero, not as a number.
    EXPECT_EQ(bank["Klasse"].toString(), "01");
    EXPECT_FALSE(bank["Habenkonto"].toBool());
    const QJsonObject revenue = rows[8400];
    EXPECT_EQ(revenue["Kontobezeichnung"].toString().isEmpty(), false);
    EXPECT_TRUE(revenue["Habenkonto"].toBool());
    // Revenue opens March with the February net 100 on the credit side. With no March movement, it
    // closes with a credit balance of 100 and a debit balance of 0.
    EXPECT_DOUBLE_EQ(revenue["EB_Haben"].toDouble(), 100);
    EXPECT_TRUE(revenue["Saldo_Soll"].isDouble());
    EXPECT_DOUBLE_EQ(revenue["Saldo_Soll"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(revenue["Saldo_Haben"].toDouble(), 100);
    // The March rent puts its net 100 on 4200 as a debit.
    EXPECT_DOUBLE_EQ(rows[4200]["B_Soll"].toDouble(), 100);

    // Only balances: the bank, back at 0, drops out; with the carry-forward it stays.
    EXPECT_EQ(list({"--month", "3", "--range", "1200-8400", "--only-balance"}).keys(),
              (QList<int>{1576, 1776, 4200, 8400}));
    // --with-carry keeps the bank in the list, because its 119 carry-in counts even though March
    // ends at 0.
    EXPECT_TRUE(list({"--month", "3", "--range", "1200-8400", "--with-carry"}).contains(1200));
    // The whole year, ordered by balance: the revenue's 100 after the others.
    const auto r = cli.run({"--format", "json", "balance-list", "--only-balance", "--order", "saldo"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QList<int> order;
    for (const auto& v : r.json().object().value("Konten").toArray())
        order.append(v.toObject()["Kontonummer"].toInt());
    EXPECT_EQ(order, (QList<int>{1576, 1776, 4200, 8400}));
}

TEST_F(BalanceListCli, RangeThatIsNoNumberListsNothingAndBadOptionsAreRefused)
{
    // A range bound that is not a number gives an empty list rather than an error; the list helper
    // also expects exit code 0.
    EXPECT_TRUE(list({"--range", "12a-9999"}).isEmpty());
    EXPECT_TRUE(list({"--group", "3"}).isEmpty()) << "no creditors in the chart";
    // Each call must end with exit code 2 and an error text. The calls are: a sort key that is no
    // plain column, a month outside 1-12, group 4, a month together with a quarter, and a start
    // date after the end date.
    for (const QStringList& bad : {QStringList{"--order", "Kontonummer; DROP TABLE KONTEN"},
                                   QStringList{"--month", "13"}, QStringList{"--group", "4"},
                                   QStringList{"--month", "2", "--quarter", "1"},
                                   QStringList{"--from", "2009-05-01", "--to", "2009-04-01"}}) {
        const auto r = cli.run(QStringList{"balance-list"} + bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

// A debtor and a creditor beside their collective accounts 1400 and 1600:
// one sum over every account counted their movements twice.
TEST_F(BalanceListCli, TotalsKeepTheGeneralLedgerBalancedAndThePersonalAccountsApart)
{
    // The two personal accounts get their own --class codes. The totals below count 10010 among
    // the debtors and 70001 among the creditors.
    for (const QStringList& a : {QStringList{"10010", "--name", "Kunde Roth", "--class", "4,9999,9999,9999"},
                                 QStringList{"70001", "--name", "Papier Nord", "--class", "5,9999,9999,9999"}})
        ASSERT_EQ(cli.run(QStringList{"account", "add"} + a).exitCode, 0);
    // March brings a 119 sale to the debtor, its payment of 50 into the bank with --vat-key 0, and
    // a 238 purchase on credit from 70001.
    for (const QStringList& p : {QStringList{"--date", "2009-03-02", "--debit", "10010", "--credit", "8400"},
                                 QStringList{"--date", "2009-03-20", "--debit", "1200", "--credit", "10010",
                                             "--amount", "50", "--vat-key", "0"},
                                 QStringList{"--date", "2009-03-21", "--debit", "3400", "--credit", "70001",
                                             "--amount", "238"}}) {
        QStringList args = QStringList{"post", "--kind", "dialog"} + p;
        // Only postings without an amount of their own get the default of 119.
        if (!args.contains("--amount"))
            args << "--amount" << "119";
        const auto r = cli.run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    const auto r = cli.run({"--format", "json", "balance-list", "--month", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject root = r.json().object();
    // Month 3 of the open year gives the calendar month from the 1st to the 31st, with a German
    // label.
    EXPECT_EQ(root["Zeitraum"].toObject(),
              (QJsonObject{{"Von", "2009-03-01"}, {"Bis", "2009-03-31"}, {"Bezeichnung", "März 2009"}}));
    const QJsonObject totals = root["Summen"].toObject();
    const QJsonObject ledger = totals["Sachkonten"].toObject();
    EXPECT_TRUE(ledger["Ausgeglichen"].toBool());
    // March: 119 + 238 on 1400 and 3400/1576, the payment of 50, the rent of 119.
    EXPECT_DOUBLE_EQ(ledger["Soll"].toDouble(), 119 + 50 + 238 + 119);
    EXPECT_DOUBLE_EQ(ledger["Haben"].toDouble(), ledger["Soll"].toDouble());
    EXPECT_DOUBLE_EQ(ledger["EB_Soll"].toDouble(), ledger["EB_Haben"].toDouble());
    EXPECT_DOUBLE_EQ(ledger["Saldo_Soll"].toDouble(), ledger["Saldo_Haben"].toDouble());
    const QJsonObject debtors = totals["Debitoren"].toObject();
    EXPECT_EQ(debtors["Anzahl"].toInt(), 1);
    // The debtor was invoiced 119 and paid 50, leaving a debit balance of 119 - 50 = 69.
    EXPECT_DOUBLE_EQ(debtors["Soll"].toDouble(), 119);
    EXPECT_DOUBLE_EQ(debtors["Haben"].toDouble(), 50);
    EXPECT_DOUBLE_EQ(debtors["Saldo_Soll"].toDouble(), 69);
    const QJsonObject creditors = totals["Kreditoren"].toObject();
    EXPECT_EQ(creditors["Anzahl"].toInt(), 1);
    // The creditor's 238 stands entirely on the credit side.
    EXPECT_DOUBLE_EQ(creditors["Haben"].toDouble(), 238);
    EXPECT_DOUBLE_EQ(creditors["Saldo_Haben"].toDouble(), 238);
    EXPECT_TRUE(root["Hinweise"].toArray().isEmpty());

    // The text output with --group 2 prints a debtor summary line with its amounts in German
    // notation, with a decimal comma.
    const auto text = cli.run({"balance-list", "--month", "3", "--group", "2"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("Summe Debitoren (1 Konten): EB-Werte Soll 0,00 Haben 0,00, Verkehrszahlen Soll "
                                  "119,00 Haben 50,00, Saldo Soll 69,00 Haben 0,00"))
        << text.out.toStdString();
}

TEST_F(BalanceListCli, PdfPrintsTheList)
{
    // The PDF goes into the runner's home directory. The run must exit with 0 and name SALDEN.LST
    // in its output.
    const QString pdf = cli.home() + "/salden.pdf";
    const auto r = cli.run({"balance-list", "--quarter", "1", "--only-balance", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the first bytes are checked: a PDF file starts with "%PDF".
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_TRUE(r.out.contains("SALDEN.LST")) << r.out.toStdString();
}
