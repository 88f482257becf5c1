/*
 * Tests the data behind account and profit-and-loss charts. readAccountMonths sums one account's
 * postings per calendar month by the amount rule for its kind, and accountSeries turns those
 * twelve months into a running or a month-by-month series. readProfitAndLoss feeds the yearly and
 * monthly series. The ChartYear fixture supplies the postings every test reads.
 */
#include "reports/chartseries.h"

#include "../books/yearfixture.h"

#include "common/errorlist.h"
#include "store/database.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Two decimals with a dot, the form every expected list uses.
QStringList texts(const QList<Amount>& values)
{
    QStringList out;
    for (const Amount& v : values)
        out.append(QString::number(v.toDouble(), 'f', 2));
    return out;
}

QStringList texts(const MonthlyAmounts& values)
{
    return texts(QList<Amount>(values.begin(), values.end()));
}

// Sales with output tax, a customer invoice and payment, rent with input
// tax, and one posting dated in the next calendar year.
struct ChartYear : YearFixture {
    void SetUp() override
    {
        YearFixture::SetUp();
        // Soll, Haben, Brutto, Netto, USTBetrag, USTSollKonto, USTHabenKonto, Datum
        const QList<QVariantList> rows = {
            {1200, 8400, 119.0, 100.0, 19.0, 0, 1776, "2009-01-10"},
            {10000, 8400, 238.0, 200.0, 38.0, 0, 1776, "2009-02-03"},
            {4200, 1200, 59.5, 50.0, 9.5, 1576, 0, "2009-03-31"},
            {1200, 10000, 100.0, 100.0, 0.0, QVariant(), QVariant(), "2009-04-01"}, // no VAT accounts: NULL
            {1000, 8400, 10.0, 10.0, 0.0, 0, 0, "2010-01-15"},
        };
        // r is a copy, so appending the Art value 1 leaves the row list unchanged.
        QList<QVariantList> full;
        for (QVariantList r : rows)
            full.append(r << 1);
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Soll", "Haben", "Brutto", "Netto", "USTBetrag", "USTSollKonto", "USTHabenKonto", "Datum", "Art"},
                   full);
    }

    AccountMonths months(qint64 account)
    {
        Database j(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        QString error;
        // On failure the expectation records it and an empty AccountMonths is returned, so the
        // caller's checks still run.
        const auto m = readAccountMonths(j, account, 1400, 1600, &error);
        EXPECT_TRUE(m) << error.toStdString();
        return m.value_or(AccountMonths{});
    }
};

TEST_F(ChartYear, AccountMonthsByTheAmountRuleAndTheAccountsNature)
{
    struct Case {
        qint64 account;
        const char* what;
        QStringList expected; // Jan .. Dec
    };
    const auto z = QStringLiteral("0.00");
    // Traced from the fixture: bank March is -59.50 because 1200 is credited the rent's gross;
    // revenue January is 100 plus the 10 of the 2010 posting; receivables show the invoice on
    // 10000 in February and the payment crediting 10000 in April as -100.
    const Case cases[] = {
        {1200, "bank: gross debits and credits",
         {"119.00", z, "-59.50", "100.00", z, z, z, z, z, z, z, z}},
        {8400, "revenue, credit-natured: the net amount positive (January of both years)",
         {"110.00", "200.00", z, z, z, z, z, z, z, z, z, z}},
        {1776, "output tax, only ever the VAT account",
         {"19.00", "38.00", z, z, z, z, z, z, z, z, z, z}},
        {1400, "the receivables collective account counts the customer's side",
         {z, "238.00", z, "-100.00", z, z, z, z, z, z, z, z}},
        {1000, "a posting of the next calendar year is drawn in its calendar month",
         {"10.00", z, z, z, z, z, z, z, z, z, z, z}},
        {800, "an account without postings draws twelve zeros", QStringList(12, z)},
    };
    for (const Case& c : cases) {
        const AccountMonths m = months(c.account);
        EXPECT_TRUE(m.found) << c.what;
        EXPECT_EQ(texts(m.months), c.expected) << c.what;
    }
    // An unknown account is reported as not found yet still yields twelve zeros.
    const AccountMonths unknown = months(4711);
    EXPECT_FALSE(unknown.found);
    EXPECT_EQ(texts(unknown.months), QStringList(12, z));
}

TEST_F(ChartYear, AccountSeriesRunningOrMonthByMonth)
{
    const AccountMonths bank = months(1200);
    // Running values: 119, then 119 - 59.50 = 59.50 in March, then + 100 = 159.50, unchanged to
    // December.
    const ChartSeries running = accountSeries(bank, true);
    EXPECT_EQ(running.title, "Diagramm von Konto : 1200 Bank");
    EXPECT_EQ(running.subtitle, "Jahresverlauf des Kontensaldos");
    EXPECT_EQ(running.name, "Buchjahr");
    EXPECT_EQ(running.labels.first(), "Jan");
    EXPECT_EQ(running.labels.last(), "Dez");
    EXPECT_EQ(texts(running.values).mid(0, 5), (QStringList{"119.00", "119.00", "59.50", "159.50", "159.50"}));
    EXPECT_EQ(texts(running.values).last(), "159.50");
    const ChartSeries single = accountSeries(bank, false);
    EXPECT_EQ(single.subtitle, "Saldo eines jeden Monats einzeln");
    EXPECT_EQ(texts(single.values)[2], "-59.50");
}

TEST_F(ChartYear, ProfitAndLossOfTheYearAndItsMonths)
{
    Database j(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    ErrorList errors;
    QString error;
    const auto pl = readProfitAndLoss(j, {QDate(2009, 1, 1), QDate(2009, 12, 31)}, 1400, 1600, errors, &error);
    ASSERT_TRUE(pl) << error.toStdString();

    const ChartSeries year = yearFiguresSeries(pl->year);
    EXPECT_EQ(year.title, "Gewinn und Verlustrechnung Jahreszahlen");
    EXPECT_EQ(year.labels, (QStringList{"Einnahmen", "Ausgaben", "Gewinn"}));
    // 310 is the net revenue 100 + 200 plus the 10 of the 2010 posting, expenses are the rent's
    // net 50, and the profit is 310 - 50.
    EXPECT_EQ(texts(year.values), (QStringList{"310.00", "50.00", "260.00"}));
    // When expenses exceed revenue the third label becomes Verlust and the value is the loss as a
    // positive number, 35.50 - 10.
    const ChartSeries loss = yearFiguresSeries({Amount::fromDouble(10), Amount::fromDouble(35.5)});
    EXPECT_EQ(loss.labels[2], "Verlust");
    EXPECT_EQ(texts(loss.values)[2], "25.50");

    // The 2010 posting lies outside the fiscal year's months.
    const std::tuple<MonthlyFigure, const char*, QStringList> monthly[] = {
        {MonthlyFigure::Profit, "Gewinn und Verlustrechnung Monatsverlauf", {"100.00", "200.00", "-50.00", "0.00"}},
        {MonthlyFigure::Revenue, "Einnahmen (Monatsverlauf)", {"100.00", "200.00", "0.00", "0.00"}},
        {MonthlyFigure::Expense, "Ausgaben (Monatsverlauf)", {"0.00", "0.00", "50.00", "0.00"}},
    };
    // January revenue here is 100, not the 110 that readAccountMonths gave for 8400.
    for (const auto& [figure, title, first] : monthly) {
        const ChartSeries s = monthlySeries(*pl, figure);
        EXPECT_EQ(s.title, QString::fromUtf8(title));
        EXPECT_EQ(s.values.size(), 12);
        EXPECT_EQ(texts(s.values).mid(0, 4), first) << title;
    }
}

} // namespace
} // namespace kx::test
