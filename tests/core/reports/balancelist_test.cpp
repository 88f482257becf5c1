/*
 * Tests the balance list from several sides. It checks how one account's carry-forward and balance
 * are split into printed debit and credit texts, and how a request becomes an SQL query. It checks
 * how computeBalanceListBalances stores B_Saldo and B_VSaldo in KONTEN for a period, and how
 * readBalanceList, readBalanceListTotals and balanceListPrintJob read them back. Each database
 * test calls compute before reading, since the list shows what the last compute stored.
 * BalanceListTotalsTest adds a debtor, a creditor and postings with VAT to check that the general
 * ledger, debtors and creditors are summed apart, and that notes explain collective accounts that
 * differ.
 */
#include "core/books/yearfixture.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "reports/balancelist.h"
#include "reports/printrun.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

Amount a(const char* text)
{
    // Builds an Amount straight from text such as "-12.345", leaving any rounding to the code
    // under test.
    return Amount::fromText(QString::fromUtf8(text));
}

TEST(BalanceListPrintValues, SplitByNatureAndSign)
{
    struct Case {
        const char* what;
        qint64 konto;
        int ebene0;
        bool creditNatured;
        const char* vSaldo;
        const char* saldo;
        AccountPrintValues expected;
    };
    // Expected fields are the class text, the nature as "0" or "1", then carry-forward debit and
    // credit, then balance debit and credit. The class is the account number divided by 1000 in
    // two digits (960 gives "00", 70010 gives "70"), unless Ebene0 4 or 5 marks a debtor or
    // creditor. A positive value of a credit-natured account, or a negative value of a
    // debit-natured one, goes to credit. Anything else goes to debit, rounded to cents (-12.345
    // gives 12.35). The other side reads "0", and zero lands on debit as "0.00".
    const Case cases[] = {
        {"debtor with a credit carry-forward", 10000, 4, false, "-50", "0",
         {"Debitoren", "0", "0", "50.00", "0.00", "0"}},
        {"liability with a credit balance", 1600, 2, true, "0", "1000", {"01", "1", "0", "0.00", "0", "1000.00"}},
        {"liability overdrawn to debit", 960, 2, true, "-20.5", "-12.345", {"00", "1", "20.50", "0", "12.35", "0"}},
        {"bank in debit", 1200, 1, false, "5000", "4200.126", {"01", "0", "5000.00", "0", "4200.13", "0"}},
        {"creditor", 70010, 5, true, "250", "-3", {"Kreditoren", "1", "0", "250.00", "3.00", "0"}},
        {"five-digit general ledger account", 70010, 1, false, "0", "0", {"70", "0", "0.00", "0", "0.00", "0"}},
        // A rest that rounds to zero is no credit.
        {"tiny negative rest", 4200, 0, false, "-0.004", "0", {"04", "0", "0.00", "0", "0.00", "0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accountPrintValues(c.konto, c.ebene0, c.creditNatured, a(c.vSaldo), a(c.saldo)), c.expected)
            << c.what;
}

TEST(BalanceListQuery, RangeIsBoundAndTextThatIsNoNumberGivesNoQuery)
{
    BalanceListRequest r;
    r.fromText = QStringLiteral(" 1000 ");
    r.toText = QStringLiteral("1999");
    r.filter = BalanceListFilter::WithBalance;
    r.order = BalanceListOrder::Saldo;
    // The bounds are trimmed and bound as numbers. WithBalance keeps balances beyond ±0.009, and
    // Saldo order breaks ties on the account number.
    const auto q = balanceListQuery(r);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->binds, (QVariantList{1000, 1999}));
    EXPECT_TRUE(q->sql.contains(QStringLiteral(" AND (B_Saldo<-0.009 or B_Saldo>0.009)")));
    EXPECT_TRUE(q->sql.endsWith(QStringLiteral(" ORDER BY B_Saldo, Kontonummer")));
    // An empty bound, SQL text, letters or a decimal comma each make the request give no query at
    // all.
    for (const char* bad : {"", "1000 OR 1=1", "12a", "1,5"}) {
        r.toText = QString::fromUtf8(bad);
        EXPECT_FALSE(balanceListQuery(r)) << bad;
    }
}

struct BalanceListTest : YearFixture {
    void postOn(const char* date, qint64 soll, qint64 haben, double amount)
    {
        // Each posting has gross equal to net, no VAT and Art 1.
        insertRows(state.Jahrverzeichnis, "BUCHUNG", {"Soll", "Haben", "Brutto", "Netto", "USTBetrag", "Datum", "Art"},
                   {{soll, haben, amount, amount, 0.0, date, 1}});
    }
    QList<BalanceListRow> list(const BalanceListRequest& r)
    {
        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        QString error;
        // Reads what the last compute stored. On failure the error is reported and an empty list
        // is returned.
        const auto rows = readBalanceList(db, r, &error);
        EXPECT_TRUE(rows) << error.toStdString();
        return rows.value_or(QList<BalanceListRow>());
    }
    void compute(const EvaluationPeriod& p, CollectiveAccounts collectives = {.payables = 1600, .receivables = 1400})
    {
        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        ErrorList errors;
        NullProgress progress;
        // The call must succeed, or the rows read afterwards would hold balances from an earlier
        // period.
        ASSERT_TRUE(computeBalanceListBalances(db, p, collectives.receivables, collectives.payables, nullptr, errors,
                                               progress));
    }
    const DateRange year{QDate(2009, 1, 1), QDate(2009, 12, 31)};
};

TEST_F(BalanceListTest, MonthPutsEarlierMonthsIntoCarryForwardAndSkipsLaterOnes)
{
    postOn("2009-01-15", 1200, 8400, 100);
    postOn("2009-03-10", 1200, 8400, 30);
    postOn("2009-03-20", 4200, 1200, 12);
    postOn("2009-04-01", 1200, 8400, 999);
    // For March, January's 100 becomes the carry-forward, March posts 30 debit and 12 credit, and
    // April's 999 is left out. The balance is 100 + 30 − 12 = 118.
    compute(monthEvaluationPeriod(2009, year, 3));
    BalanceListRequest r;
    r.fromText = QStringLiteral("1200");
    r.toText = QStringLiteral("1200");
    const auto rows = list(r);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].vSaldo, a("100"));
    EXPECT_EQ(rows[0].soll, a("30"));
    EXPECT_EQ(rows[0].haben, a("12"));
    EXPECT_EQ(rows[0].saldo, a("118"));

    // For the whole year there is no carry-forward and all three debits count: 100 + 30 + 999 =
    // 1129, less 12 gives 1117.
    compute(fiscalYearEvaluationPeriod(2009, year));
    const auto whole = list(r);
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(whole[0].vSaldo, Amount());
    EXPECT_EQ(whole[0].soll, a("1129"));
    EXPECT_EQ(whole[0].saldo, a("1117"));
}

TEST_F(BalanceListTest, FiltersTreatTinyBalancesAsZeroAndOrdersSort)
{
    Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    // Balances and carry-forwards are written directly, without compute. 1000 and 1576 stay within
    // ±0.009 and count as zero, and 1400 has only a carry-forward of -0.02.
    const QList<std::tuple<int, double, double>> values = {
        {1000, 0.005, 0}, {1200, 50, 0}, {1400, 0, -0.02}, {1576, -0.009, 0.009}, {4200, -7, 3}};
    for (const auto& [konto, saldo, vortrag] : values)
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE KONTEN SET B_Saldo=?, B_VSaldo=? WHERE Kontonummer=?"),
                            {saldo, vortrag, konto}));
    const auto numbers = [&](BalanceListFilter f, BalanceListOrder o) {
        BalanceListRequest r;
        r.toText = QStringLiteral("8999");
        r.filter = f;
        r.order = o;
        QList<qint64> out;
        for (const auto& row : list(r))
            out.append(row.kontonummer);
        return out;
    };
    // Only 1200 and 4200 have a balance beyond the tolerance.
    EXPECT_EQ(numbers(BalanceListFilter::WithBalance, BalanceListOrder::Kontonummer), (QList<qint64>{1200, 4200}));
    EXPECT_EQ(numbers(BalanceListFilter::WithBalanceOrCarry, BalanceListOrder::Kontonummer),
              (QList<qint64>{1200, 1400, 4200}));
    // Ordered by balance, -7 comes before 50.
    EXPECT_EQ(numbers(BalanceListFilter::WithBalance, BalanceListOrder::Saldo), (QList<qint64>{4200, 1200}));
    BalanceListRequest bad;
    bad.fromText = QStringLiteral("abc");
    // A bound that is not a number gives an empty list, not all accounts.
    EXPECT_TRUE(list(bad).isEmpty());
}

TEST_F(BalanceListTest, PrintShowsEachListedAccountWithItsValues)
{
    // Bank 1000 is posted straight onto the creditors' collective 1600, and debtor 10000 is posted
    // 80 against revenue 8400.
    postOn("2009-02-01", 1200, 1600, 1000);
    postOn("2009-02-02", 10000, 8400, 80);
    compute(fiscalYearEvaluationPeriod(2009, year));
    ReportValues values;
    values.period = QStringLiteral("Gesamtjahr 2009");
    values.evaluation = evaluationText(QStringLiteral("EUR"));
    ReportContext context{P, state.Mandantverzeichnis, state.Jahrverzeichnis, state.AktMandant, 0, &values, {}};
    BalanceListRequest r;
    r.filter = BalanceListFilter::WithBalance;
    QString error;
    const auto job = balanceListPrintJob(context, r, {.payables = 1600, .receivables = 1400}, &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_EQ(job->kind, 2);
    // ANZAHL counts the five listed accounts: 1200, 1400, 1600, 8400 and 10000.
    EXPECT_EQ(job->variables.value("ANZAHL"), "5");
    EXPECT_EQ(job->variables.value("AUSWERTUNG"), "Auswertung in EUR");
    // Records are read one at a time through next, and each carries the names the layout reads.
    auto records = job->openRecords();
    QStringList seen;
    while (records->next()) {
        const NameList& n = records->names();
        seen << n.value("KONTO_KONTONUMMER") + ":" + n.value("KONTO.KLASSE") + ":" + n.value("KONTO.SALDO_SOLL")
                    + "/" + n.value("KONTO.SALDO_HABEN");
    }
    EXPECT_TRUE(records->error().isEmpty());
    // 1400 shows 80.00 although nothing was posted on it, because the debtor's 80 is mirrored onto
    // its collective account. 10000 is classed as Debitoren.
    EXPECT_EQ(seen, (QStringList{"1200:01:1000.00/0", "1400:01:80.00/0", "1600:01:0/1000.00", "8400:08:0/80.00",
                                 "10000:Debitoren:80.00/0"}));
    // The footer's totals: the general ledger with the collective accounts,
    // the debtor apart; the bank posted straight onto 1600 is named.
    const NameList& v = job->variables;
    // Four general-ledger accounts: debit is 1000 (1200) + 80 (1400) = 1080, and credit is 1000
    // (1600) + 80 (8400) = 1080.
    EXPECT_EQ(v.value("SALDEN.SACHKONTEN_ANZAHL"), "4");
    EXPECT_EQ(v.value("SALDEN.SACHKONTEN_SOLL"), "1080.00");
    EXPECT_EQ(v.value("SALDEN.SACHKONTEN_HABEN"), "1080.00");
    EXPECT_EQ(v.value("SALDEN.SACHKONTEN_SALDO_SOLL"), "1080.00");
    EXPECT_EQ(v.value("SALDEN.SACHKONTEN_SALDO_HABEN"), "1080.00");
    EXPECT_EQ(v.value("SALDEN.DEBITOREN_ANZAHL"), "1");
    EXPECT_EQ(v.value("SALDEN.DEBITOREN_SOLL"), "80.00");
    EXPECT_EQ(v.value("SALDEN.DEBITOREN_HABEN"), "0.00");
    EXPECT_EQ(v.value("SALDEN.KREDITOREN_ANZAHL"), "0");
    EXPECT_EQ(v.value("SALDEN.HINWEIS"),
              "Das Sammelkonto 1600 weicht von der Summe der Kreditoren ab, weil direkt darauf gebucht wurde: "
              "Differenz EB-Wert 0,00, Soll 0,00, Haben 1.000,00.");
}

// A month with debtors and creditors, opening balances carried in and VAT:
// summing every listed account counted each personal account's movement
// twice, once itself and once on its collective account, so debit and
// credit differed by the personal accounts' own difference.
struct BalanceListTotalsTest : BalanceListTest {
    void SetUp() override
    {
        BalanceListTest::SetUp();
        // Adds debtor 10010 and creditor 70010, which the postings below charge.
        insertRows(state.Jahrverzeichnis, "KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2"},
                   {{10010, "Kundin Roth", 4, 9999, 9999}, {70010, "Lieferant Brandt", 5, 9999, 9999}});
        // Soll, Haben, Brutto, Netto, USTBetrag, USTSollKonto, USTHabenKonto, Datum
        const QList<QVariantList> postings = {
            {1200, 9000, 5000, 5000, 0, 0, 0, "2009-01-01"},   // opening balances
            {10000, 9000, 1190, 1190, 0, 0, 0, "2009-01-01"},  // an open invoice carried in
            {9000, 70000, 595, 595, 0, 0, 0, "2009-01-01"},
            {9000, 800, 5595, 5595, 0, 0, 0, "2009-01-01"},
            {10000, 8400, 238, 200, 38, 0, 1776, "2009-02-10"}, // sale
            {4200, 70000, 119, 100, 19, 1576, 0, "2009-02-12"}, // purchase
            {10010, 8400, 595, 500, 95, 0, 1776, "2009-03-03"},
            {1200, 10000, 1190, 1190, 0, 0, 0, "2009-03-05"}, // payment received
            {70000, 1200, 595, 595, 0, 0, 0, "2009-03-08"},   // payment made
            {4200, 70010, 59.5, 50, 9.5, 1576, 0, "2009-03-20"},
        };
        QList<QVariantList> rows;
        // Each posting gets Art 1 appended to a copy, leaving the list above unchanged.
        for (QVariantList p : postings)
            rows.append(p << 1);
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Soll", "Haben", "Brutto", "Netto", "USTBetrag", "USTSollKonto", "USTHabenKonto", "Datum", "Art"},
                   rows);
    }
    BalanceListTotals totals(CollectiveAccounts collectives = {.payables = 1600, .receivables = 1400})
    {
        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        QString error;
        // Reads every account with a default request and sums what was listed.
        const auto listed = readBalanceList(db, BalanceListRequest{}, &error);
        EXPECT_TRUE(listed) << error.toStdString();
        const auto result = readBalanceListTotals(db, listed.value_or(QList<BalanceListRow>()), collectives, &error);
        EXPECT_TRUE(result) << error.toStdString();
        return result.value_or(BalanceListTotals{});
    }
    static BalanceListSums sums(int n, const char* ebSoll, const char* ebHaben, const char* soll, const char* haben,
                                const char* saldoSoll, const char* saldoHaben)
    {
        // The order is count, opening debit and credit, turnover debit and credit, then balance
        // debit and credit.
        return {n, a(ebSoll), a(ebHaben), a(soll), a(haben), a(saldoSoll), a(saldoHaben)};
    }
};

TEST_F(BalanceListTotalsTest, GeneralLedgerBalancesAndPersonalAccountsAreSummedApart)
{
    compute(monthEvaluationPeriod(2009, year, 3));
    const BalanceListTotals march = totals();
    EXPECT_EQ(march.generalLedger, sums(11, "6547", "6547", "2439.50", "2439.50", "6606.50", "6606.50"));
    // March debtors: 10000 carries in 1190 + 238 = 1428 and is paid 1190, while 10010 is charged
    // 595. The balance is 1428 + 595 − 1190 = 833.
    EXPECT_EQ(march.debtors, sums(2, "1428", "0", "595", "1190", "833", "0"));
    // March creditors: 70000 carries in 595 + 119 = 714 and is paid 595, while 70010 is charged
    // 59.50. The balance is 714 − 595 + 59.50 = 178.50.
    EXPECT_EQ(march.creditors, sums(2, "0", "714", "595", "59.50", "0", "178.50"));
    EXPECT_TRUE(march.notes.isEmpty()) << march.notes.join('\n').toStdString();
    // The old single sum over all of them: 3629.50 debit against 3689.00
    // credit, the personal accounts' difference.
    const Amount debit = march.generalLedger.soll + march.debtors.soll + march.creditors.soll;
    const Amount credit = march.generalLedger.haben + march.debtors.haben + march.creditors.haben;
    // The difference of −59.50 is the debtors' 595 − 1190 plus the creditors' 595 − 59.50.
    EXPECT_EQ(debit, a("3629.50"));
    EXPECT_EQ(credit, a("3689.00"));

    // The whole year: the opening postings are the carry-forward accounts'
    // turnover and the others' opening values, still balanced.
    compute(fiscalYearEvaluationPeriod(2009, year));
    const BalanceListTotals whole = totals();
    EXPECT_TRUE(whole.generalLedger.balanced());
    EXPECT_EQ(whole.generalLedger.soll, a("8986.50")) << "6190.00 on 9000, 357.00 in February, 2439.50 in March";
    // For the whole year the debtors carry in only the opening 1190, and February's 238 counts as
    // turnover: 238 + 595 = 833 debit.
    EXPECT_EQ(whole.debtors, sums(2, "1190", "0", "833", "1190", "833", "0"));
    EXPECT_TRUE(whole.notes.isEmpty()) << whole.notes.join('\n').toStdString();
}

TEST_F(BalanceListTotalsTest, NotesSayWhyACollectiveAccountIsNotTheSumOfItsPersonalAccounts)
{
    // The 100 on 1400 belongs to no debtor, so 1400 exceeds the debtors' sum by that amount.
    postOn("2009-03-25", 1400, 8400, 100); // straight onto the collective account
    compute(monthEvaluationPeriod(2009, year, 3));
    const BalanceListTotals direct = totals();
    EXPECT_TRUE(direct.generalLedger.balanced());
    EXPECT_EQ(direct.notes, (QStringList{"Das Sammelkonto 1400 weicht von der Summe der Debitoren ab, weil direkt "
                                         "darauf gebucht wurde: Differenz EB-Wert 0,00, Soll 100,00, Haben 0,00."}));

    // Without a collective account for the debtors, 1400 is an account like
    // any other and the debtors' amounts are missing from the ledger.
    compute(monthEvaluationPeriod(2009, year, 3), {.payables = 1600, .receivables = 0});
    // compute and totals are given the same collectives, here without one for the debtors.
    const BalanceListTotals none = totals({.payables = 1600, .receivables = 0});
    EXPECT_FALSE(none.generalLedger.balanced());
    EXPECT_EQ(none.notes, (QStringList{"Für die Debitoren ist kein Sammelkonto eingetragen: ihre Beträge fehlen "
                                       "in den Sachkonten."}));
    // 1410 is not an account in this chart, so the note reports that it does not exist.
    compute(monthEvaluationPeriod(2009, year, 3), {.payables = 1600, .receivables = 1410});
    EXPECT_EQ(totals({.payables = 1600, .receivables = 1410}).notes, (QStringList{"Das Sammelkonto 1410 der Debitoren gibt es nicht: ihre "
                                                       "Beträge fehlen in den Sachkonten."}));
}

} // namespace
} // namespace kx::test
