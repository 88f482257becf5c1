/*
 * Tests the journal reports: journalAmount and JournalRunningTotals for one account's share of a
 * posting, readJournal with its modes, scopes, periods, orders and totals, the print jobs for
 * account, posting and cost journals, marking a posting's text with a star, and searching the
 * listed rows. JournalFixture adds five postings to the YearFixture year. filter() fills in the
 * fixture's collective accounts, and read() fails the test whenever readJournalNumbers disagrees
 * with the full list.
 */
#include "core/books/yearfixture.h"

#include "reports/journal.h"

#include "store/database.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// The year of YearFixture with five postings: two with output tax (one on a
// customer), one with input tax as a batch posting, a payment from the
// customer, one to a supplier.
struct JournalFixture : YearFixture {
    void SetUp() override
    {
        YearFixture::SetUp();
        // E1 alone has Art 0 and is the batch posting the scope cases expect; Kosten1 and Kosten2
        // hold the numbers the cost cases filter on. The marking test relies on R1 being BuchNr 1
        // and E1 BuchNr 2.
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Datum", "Art", "Buchungsnummer", "Buchungstext", "Soll", "Haben", "Brutto", "Netto", "USTBetrag",
                    "USTSollKonto", "USTHabenKonto", "Kosten1", "Kosten2"},
                   {{"2009-01-15", 1, "R1", "Verkauf Bar", 1200, 8400, 119.0, 100.0, 19.0, 0, 1776, "100", ""},
                    {"2009-02-10", 0, "E1", "Miete Februar", 4200, 1200, 119.0, 100.0, 19.0, 1576, 0, "200", ""},
                    {"2009-03-05", 1, "R2", "Rechnung Meier", 10000, 8400, 238.0, 200.0, 38.0, 0, 1776, "", "7"},
                    // stored with a time: the last day of a period counts to its end
                    {"2009-04-30T18:00:00", 1, "Z1", "Zahlung Meier", 1200, 10000, 100.0, 100.0, 0.0, 0, 0, "", ""},
                    {"2009-05-02", 1, "L1", "Schulz Ware", 70000, 1200, 50.0, 50.0, 0.0, 0, 0, "", ""}});
    }

    // Account 0 is passed for modes without an account; the collectives come from the fixture
    // state so 1400 and 1600 resolve.
    JournalFilter filter(JournalMode mode, qint64 account = 0)
    {
        JournalFilter f;
        f.mode = mode;
        f.account = account;
        f.receivablesCollective = state.SammelkontoForderungen;
        f.payablesCollective = state.SammelkontoVerbindlichkeiten;
        return f;
    }

    JournalList read(const JournalFilter& f)
    {
        Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        QString error;
        const auto list = readJournal(year, f, nullptr, &error);
        EXPECT_TRUE(list) << error.toStdString();
        // A failed read yields an empty list after the expectation records it, so the cases
        // compare instead of crashing.
        if (!list)
            return JournalList();
        // The window's paged reading lists the same postings with the same totals.
        QVector<qint64> paged;
        const auto head = readJournalNumbers(year, f, &paged, &error);
        EXPECT_TRUE(head) << error.toStdString();
        QVector<qint64> listed;
        for (const PostingRecord& p : list->rows)
            listed.append(p.buchNr);
        EXPECT_EQ(paged, listed);
        // Totals must be present in both readings or in neither, and when present every amount
        // must match.
        EXPECT_EQ(head && head->totals, bool(list->totals));
        if (head && head->totals && list->totals) {
            const JournalTotals& a = *head->totals;
            const JournalTotals& b = *list->totals;
            EXPECT_EQ(a.withAccount, b.withAccount);
            EXPECT_EQ(QList<Amount>({a.debit, a.credit, a.balance, a.gross, a.tax}),
                      QList<Amount>({b.debit, b.credit, b.balance, b.gross, b.tax}));
        }
        return *list;
    }

    // The listed postings of a filter as the window holds them: numbers only.
    PostingPages pages(const JournalFilter& f)
    {
        Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        QString error;
        QVector<qint64> numbers;
        EXPECT_TRUE(readJournalNumbers(year, f, &numbers, &error)) << error.toStdString();
        PostingPages out;
        out.showNumbers(numbers);
        return out;
    }

    static QStringList numbers(const JournalList& list)
    {
        QStringList out;
        for (const PostingRecord& p : list.rows)
            out.append(p.buchungsnummer);
        return out;
    }
};

Amount euros(double v)
{
    return Amount::fromDouble(v);
}

TEST(JournalAmount, CountsTheAccountsSideNetWhenTaxedAndTheTaxOfAVatAccount)
{
    // Soll, Haben, Brutto, Netto, USTBetrag, USTSollKonto, USTHabenKonto
    const PostingValues sale{1200, 8400, euros(119), euros(100), euros(19), 0, 1776};
    const PostingValues purchase{4200, 1200, euros(119), euros(100), euros(19), 1576, 0};
    const PostingValues invoice{10000, 8400, euros(238), euros(200), euros(38), 0, 1776};
    const PostingValues payment{1200, 10000, euros(100.004), euros(100.004), euros(0), 0, 0};
    const PostingValues betweenDebtors{10000, 10001, euros(30), euros(30), euros(0), 0, 0};
    struct Case {
        const char* what;
        PostingValues posting;
        JournalAccount account;
        JournalSide side;
        double amount;
    };
    // The sale carries its tax on the credit side, so 8400 counts net 100 while 1200 counts gross
    // 119; 1776 counts only the tax 19, on the credit side; the collective 1400 counts the gross
    // 238 of debtor 10000.
    const Case cases[] = {
        {"debit side without tax: gross", sale, {1200}, JournalSide::Debit, 119},
        {"credit side carrying the tax: net", sale, {8400}, JournalSide::Credit, 100},
        {"debit side carrying the tax: net", purchase, {4200}, JournalSide::Debit, 100},
        {"output tax account, never debit or credit", sale, {1776}, JournalSide::Credit, 19},
        {"input tax account", purchase, {1576}, JournalSide::Debit, 19},
        {"account not in the posting", sale, {4200}, JournalSide::None, 0},
        {"rounded to cents", payment, {1200}, JournalSide::Debit, 100},
        // collective accounts count the side of the personal account
        {"collective: debtor debited", invoice, {1400, false, CollectiveMode::Debtors}, JournalSide::Debit, 238},
        {"collective: debtor credited", payment, {1400, false, CollectiveMode::Debtors}, JournalSide::Credit, 100},
        {"collective: debit side wins", betweenDebtors, {1400, false, CollectiveMode::Debtors}, JournalSide::Debit, 30},
    };
    for (const Case& c : cases) {
        const JournalAmount a = journalAmount(c.posting, c.account);
        EXPECT_EQ(a.side, c.side) << c.what;
        EXPECT_EQ(a.amount, euros(c.amount)) << c.what;
    }
}

TEST(JournalAmount, TheBalanceFollowsTheAccountsNature)
{
    const PostingValues in{1200, 8400, euros(119), euros(100), euros(19), 0, 1776};
    const PostingValues out{4200, 1200, euros(50), euros(50), euros(0), 0, 0};
    // Revenue, given true, balances credit minus debit (100 - 0); the bank balances debit minus
    // credit (119 - 50 = 69).
    JournalRunningTotals bank({1200, false});
    JournalRunningTotals revenue({8400, true});
    for (const auto& p : {in, out}) {
        bank.add(p);
        revenue.add(p);
    }
    EXPECT_EQ(bank.debit(), euros(119));
    EXPECT_EQ(bank.credit(), euros(50));
    EXPECT_EQ(bank.balance(), euros(69));
    EXPECT_EQ(revenue.balance(), euros(100));
}

TEST_F(JournalFixture, ListsAndTotalsByModeScopeAccountAndPeriod)
{
    const DateRange april{QDate(2009, 4, 1), QDate(2009, 4, 30)};
    const DateRange january{QDate(2009, 1, 1), QDate(2009, 1, 31)};
    struct Case {
        const char* what;
        JournalFilter filter;
        QStringList listed;
        bool withAccount;
        double debitOrGross, creditOrTax, balance;
    };
    // Copies the filter, applies the change and returns the copy, so each case starts from a fresh
    // filter().
    auto with = [](JournalFilter f, auto change) {
        change(f);
        return f;
    };
    // Worked totals: all postings gross 119 + 119 + 238 + 100 + 50 = 626 and tax 19 + 19 + 38 =
    // 76; bank debits 219, credits 169, balance 50; 1776 gets 19 + 38 = 57; 1400 balances 238 -
    // 100; 1600 gets 0 - 50 from L1's debit on 70000.
    const Case cases[] = {
        {"every posting", filter(JournalMode::Postings), {"R1", "E1", "R2", "Z1", "L1"}, false, 626, 76, 0},
        {"batch postings", with(filter(JournalMode::Postings), [](auto& f) { f.scope = JournalScope::Batch; }),
         {"E1"}, false, 119, 19, 0},
        {"dialog postings of April (time on the last day)",
         with(filter(JournalMode::Postings),
              [&](auto& f) {
                  f.scope = JournalScope::Dialog;
                  f.period = april;
              }),
         {"Z1"}, false, 100, 0, 0},
        {"bank", filter(JournalMode::Account, 1200), {"R1", "E1", "Z1", "L1"}, true, 219, 169, 50},
        {"revenue in January", with(filter(JournalMode::Account, 8400), [&](auto& f) { f.period = january; }),
         {"R1"}, true, 0, 100, 100},
        {"a VAT account lists the postings that carry its tax", filter(JournalMode::Account, 1776), {"R1", "R2"},
         true, 0, 57, 57},
        {"the VAT fallback keeps its period",
         with(filter(JournalMode::Account, 1776), [&](auto& f) { f.period = january; }), {"R1"}, true, 0, 19, 19},
        {"receivables collective: every debtor posting", filter(JournalMode::Account, 1400), {"R2", "Z1"}, true, 238,
         100, 138},
        {"payables collective: credit-natured", filter(JournalMode::Account, 1600), {"L1"}, true, 50, 0, -50},
        {"cost centre", with(filter(JournalMode::CostCentre), [](auto& f) { f.costNumber = "100"; }), {"R1"}, false,
         119, 19, 0},
        {"cost unit", with(filter(JournalMode::CostUnit), [](auto& f) { f.costNumber = "7"; }), {"R2"}, false, 238,
         38, 0},
    };
    for (const Case& c : cases) {
        const JournalList list = read(c.filter);
        EXPECT_EQ(numbers(list), c.listed) << c.what;
        ASSERT_TRUE(list.totals) << c.what;
        EXPECT_EQ(list.totals->withAccount, c.withAccount) << c.what;
        // Account journals carry debit, credit and balance, the other modes gross and tax, so the
        // two number fields are read by mode.
        if (c.withAccount) {
            EXPECT_EQ(list.totals->debit, euros(c.debitOrGross)) << c.what;
            EXPECT_EQ(list.totals->credit, euros(c.creditOrTax)) << c.what;
            EXPECT_EQ(list.totals->balance, euros(c.balance)) << c.what;
        } else {
            EXPECT_EQ(list.totals->gross, euros(c.debitOrGross)) << c.what;
            EXPECT_EQ(list.totals->tax, euros(c.creditOrTax)) << c.what;
        }
    }
}

TEST_F(JournalFixture, AnEmptyListHasNoTotalsAndABatchJournalNeverFallsBackToDialogPostings)
{
    // E1, the only batch posting, carries 1576 and not 1776, so nothing is listed, yet the account
    // is still looked up and named.
    auto f = filter(JournalMode::Account, 1776);
    f.scope = JournalScope::Batch;
    const JournalList list = read(f);
    EXPECT_TRUE(list.rows.isEmpty());
    EXPECT_FALSE(list.totals);
    ASSERT_TRUE(list.account);
    EXPECT_EQ(list.accountText(), "1776 Umsatzsteuer");
    EXPECT_TRUE(list.account->creditNatured);

    // A number without account lists nothing and names no account.
    const JournalList unknown = read(filter(JournalMode::Account, 4711));
    EXPECT_TRUE(unknown.rows.isEmpty());
    EXPECT_FALSE(unknown.account);
}

TEST_F(JournalFixture, OrdersComeOnlyFromTheListOfColumns)
{
    auto f = filter(JournalMode::Postings);
    // Gross ascending puts L1 (50) and Z1 (100) first; R1 and E1, both 119, are split by date.
    f.first = JournalOrder::Gross;
    f.second = JournalOrder::Date;
    EXPECT_EQ(numbers(read(f)), (QStringList{"L1", "Z1", "R1", "E1", "R2"}));
    // Credit account ascending: 1200 for E1 and L1, split by text (Miete before Schulz), then 8400
    // for R2 and R1, then 10000 for Z1.
    f.first = JournalOrder::Credit;
    f.second = JournalOrder::Text;
    EXPECT_EQ(numbers(read(f)), (QStringList{"E1", "L1", "R2", "R1", "Z1"}));

    // Column names match without regard to case; a text carrying SQL gives no order at all.
    EXPECT_EQ(journalOrderFromColumn("ustbetrag"), JournalOrder::Tax);
    EXPECT_EQ(journalOrderFromColumn("Buchungsnummer"), JournalOrder::PostingNumber);
    EXPECT_FALSE(journalOrderFromColumn("Soll; DELETE FROM BUCHUNG"));
    EXPECT_EQ(journalOrderNames().size(), 8);
    EXPECT_EQ(journalOrderOf(journalOrderIndex(JournalOrder::Net)), JournalOrder::Net);
}

TEST_F(JournalFixture, WithoutAChosenOrderTheJournalRunsByDateThenPostingNumber)
{
    // Entered later but dated earlier; the second one shares its day with
    // R2 and was stored after it, its document number sorting before R2's.
    insertRows(state.Jahrverzeichnis, "BUCHUNG",
               {"Datum", "Art", "Buchungsnummer", "Buchungstext", "Soll", "Haben", "Brutto", "Netto", "USTBetrag"},
               {{"2009-01-20", 1, "N9", "Nachtrag", 1200, 8400, 10.0, 10.0, 0.0},
                {"2009-03-05", 1, "A1", "Nachtrag gleicher Tag", 1200, 8400, 5.0, 5.0, 0.0}});
    const JournalFilter none = filter(JournalMode::Postings);
    // A1 follows R2 on their shared day although A1 sorts first as a document number, so the tie
    // goes by the order the postings were stored.
    EXPECT_EQ(numbers(read(none)), (QStringList{"R1", "N9", "E1", "R2", "A1", "Z1", "L1"}));
    EXPECT_EQ(numbers(read(filter(JournalMode::Account, 1200))), (QStringList{"R1", "N9", "E1", "A1", "Z1", "L1"}));
    // The window's empty choice means the same.
    EXPECT_EQ(journalOrderOf(-1), JournalOrder::Date);
    // A chosen order is kept.
    auto byDocument = none;
    byDocument.first = JournalOrder::PostingNumber;
    EXPECT_EQ(numbers(read(byDocument)), (QStringList{"A1", "E1", "L1", "N9", "R1", "R2", "Z1"}));
}

TEST_F(JournalFixture, TheAccountJournalPrintsRunningTotalsAndTheLevelsOfBothAccounts)
{
    ReportValues values;
    values.account = "1200 Bank";
    ReportContext context{state.Programmverzeichnis, state.Mandantverzeichnis, state.Jahrverzeichnis,
                          state.AktMandant, state.Buchungswaehrung, &values, {}};
    // In the order of Buchungsnummer: E1, L1, R1, Z1.
    auto f = filter(JournalMode::Account, 1200);
    // Expected balances: E1 credits the bank 119 (-119), L1 another 50 (-169), R1 debits 119
    // (-50), Z1 debits 100 (50).
    f.first = JournalOrder::PostingNumber;
    const JournalList list = read(f);
    QString error;
    const auto job = buildJournalPrintJob(context, f, list, &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_EQ(job->projectFile, "KO_JOUR.LST");
    EXPECT_EQ(job->kind, 1);
    EXPECT_EQ(job->variables.value("Konto"), "1200 Bank");
    EXPECT_EQ(job->variables.value("ANZAHL"), "4");

    // Run twice (preview, then print): each run counts from zero.
    for (int run = 0; run < 2; ++run) {
        // A fresh record source is opened on each run, so the running balance restarts from zero.
        const auto records = job->openRecords();
        QStringList saldo;
        QString levels;
        while (records->next()) {
            saldo.append(records->names().value("Saldo"));
            if (records->names().value("BUCHUNG_Buchungsnummer") == "E1")
                levels = records->names().value("KONTO.SOLL_EBENE0") + "/" +
                         records->names().value("KONTO.HABEN_EBENE0");
        }
        EXPECT_EQ(records->error(), "");
        EXPECT_EQ(saldo, (QStringList{"-119.00", "-169.00", "-50.00", "50.00"})) << run;
        // For E1 the debit account 4200 has level 0 and the credit account 1200 level 1.
        EXPECT_EQ(levels, "0/1");
    }

    auto posting = filter(JournalMode::Postings);
    EXPECT_EQ(buildJournalPrintJob(context, posting, read(posting), &error)->projectFile, "BU_JOUR.LST");
}

TEST_F(JournalFixture, ACostJournalNeedsACostNumberAndAnEmptyListPrintsNothing)
{
    ReportValues values;
    ReportContext context{state.Programmverzeichnis, state.Mandantverzeichnis, state.Jahrverzeichnis,
                          state.AktMandant, state.Buchungswaehrung, &values, {}};
    auto f = filter(JournalMode::CostCentre);
    QString error;
    // An empty cost number and "0" both count as no choice and give the same message.
    for (const QString& none : {QString(), QStringLiteral("0")}) {
        f.costNumber = none;
        EXPECT_FALSE(buildJournalPrintJob(context, f, read(f), &error));
        EXPECT_EQ(error, "Bitte eine Kostenstelle wählen!");
    }
    // A cost centre without postings gives no job but leaves the error empty, telling it apart
    // from a missing choice.
    f.costNumber = "999";
    EXPECT_FALSE(buildJournalPrintJob(context, f, read(f), &error));
    EXPECT_EQ(error, "");

    f.costNumber = "200";
    const auto job = buildJournalPrintJob(context, f, read(f), &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_EQ(job->projectFile, "KOST_JOUR.LST");
    const auto records = job->openRecords();
    ASSERT_TRUE(records->next());
    EXPECT_EQ(records->names().value("KOSTENSTELLE"), "200");
}

TEST_F(JournalFixture, MarkingPutsOneStarInFrontAndUnmarkingTakesOnlyALeadingOne)
{
    Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    QString error;
    // Marking twice still leaves one star, and the scalar read shows the change was stored.
    EXPECT_EQ(markPosting(year, 1, true, &error), "*Verkauf Bar");
    EXPECT_EQ(markPosting(year, 1, true, &error), "*Verkauf Bar");
    EXPECT_EQ(scalar(state.Jahrverzeichnis, "SELECT Buchungstext FROM BUCHUNG WHERE BuchNr=1"), "*Verkauf Bar");
    // Unmarking a text without a leading star returns it unchanged, and a star elsewhere stays.
    EXPECT_EQ(markPosting(year, 1, false, &error), "Verkauf Bar");
    EXPECT_EQ(markPosting(year, 2, false, &error), "Miete Februar");
    EXPECT_EQ(markedText("Bar*", false), "Bar*");

    // A BuchNr that does not exist gives no result and a message naming the number.
    EXPECT_FALSE(markPosting(year, 99, true, &error));
    EXPECT_EQ(error, "Die Buchung 99 gibt es nicht mehr.");
}

TEST_F(JournalFixture, SearchGoesOnFromTheCurrentRowOrStartsAtTheFirst)
{
    auto byNumber = filter(JournalMode::Postings);
    byNumber.first = JournalOrder::PostingNumber;
    PostingPages rows = pages(byNumber);
    Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    const int text = 4, gross = 5, date = 1;
    // in the order of Buchungsnummer: E1, L1, R1, R2, Z1
    EXPECT_EQ(findInJournal(year, rows, text, "meier", 0, false), 3);
    EXPECT_EQ(findInJournal(year, rows, text, "meier", 3, false), 4);
    EXPECT_EQ(findInJournal(year, rows, text, "meier", 4, false), -1);
    EXPECT_EQ(findInJournal(year, rows, text, "verkauf", 4, true), 2);
    // Gross is matched in the German form 238,00 and the date as 30.04.2009, found on Z1 though
    // stored with a time; -1 starts before the first row.
    EXPECT_EQ(findInJournal(year, rows, gross, "238,00", 0, false), 3);
    EXPECT_EQ(findInJournal(year, rows, date, "30.04.2009", -1, false), 4);
}

} // namespace
} // namespace kx::test
