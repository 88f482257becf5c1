/*
 * Unit-tests BalanceBook, which keeps running balances per account and slot in memory, and the
 * period and recomputation functions that write such balances back into a year's KONTEN table. The
 * in-memory tests build a small chart through sampleBook, apply postings forward and in reverse,
 * and read each slot through value(). Unknown accounts add lines to an ErrorList and do not stop a
 * run. The database tests create KONTEN and BUCHUNG in a temporary directory, fill them via
 * insertRows, run computePeriodBalances or recomputeRunningBalances, and compare rows read back as
 * pipe-joined strings.
 */
#include "common/errorlist.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "store/database.h"
#include "posting/balances.h"
#include "support/testenv.h"

#include "support/datadir_helpers.h"

#include <gtest/gtest.h>


using namespace kx;
using namespace kx::test;
using Slot = BalanceBook::Slot;
using Dir = BalanceBook::Direction;

namespace {

// Expense 4200, bank 1200, input tax 1576, revenue 8400 (credit-natured),
// output tax 1776, opening-balance account 9000, customer 10000 with the
// debtors' collective account 1400.
BalanceBook sampleBook()
{
    BalanceBook book(1400, 1600);
    book.addAccount(4200, 0, false);
    book.addAccount(1200, 1, false);
    book.addAccount(1576, 1, false);
    // The true flag marks the credit-natured accounts; the first test expects their balance to
    // show a credit as positive, so 8400 reads 100 after a credit of 100.
    book.addAccount(8400, 0, true);
    book.addAccount(1776, 2, true);
    // Kind 3 is the opening-balance account: the opening-balance test expects a posting against it
    // to fill the other side's Opening slot instead of its Debit turnover.
    book.addAccount(9000, 3, false);
    // Kind 4 is the customer; with 1400 named as collective account in the constructor, its
    // movements are repeated on 1400.
    book.addAccount(10000, 4, false);
    book.addAccount(1400, 1, false);
    return book;
}

Amount money(double v)
{
    return Amount::fromDouble(v);
}

// Fields in order: debit account, credit account, gross, net, tax, input-tax account, output-tax
// account; the zero defaults describe an untaxed posting, and CentsAddUpExactly expects the debit
// side to be moved by the gross when net and tax stay zero.
PostingValues posting(qint64 soll, qint64 haben, double brutto, double netto = 0, double tax = 0, qint64 ustSoll = 0,
                      qint64 ustHaben = 0)
{
    return {soll, haben, money(brutto), money(netto), money(tax), ustSoll, ustHaben};
}

} // namespace

TEST(Balances, RunningBalancesOfTaxedPostings)
{
    BalanceBook book = sampleBook();
    ErrorList errors;
    // The expense takes the net 100 and 1576 the tax 19, while the bank is credited the gross 119;
    // the second posting debits the bank 119, so its balance nets to 0 while both turnovers stay.
    book.apply(posting(4200, 1200, 119, 100, 19, 1576), Dir::Forward, false, true, errors);
    book.apply(posting(1200, 8400, 119, 100, 19, 0, 1776), Dir::Forward, false, true, errors);
    struct Expect {
        qint64 account;
        Slot slot;
        double value;
    };
    for (const Expect& e : {Expect{4200, Slot::Balance, 100}, Expect{4200, Slot::Debit, 100},
                            Expect{1576, Slot::Balance, 19}, Expect{1576, Slot::Debit, 19},
                            Expect{1200, Slot::Balance, 0}, Expect{1200, Slot::Credit, 119}, Expect{1200, Slot::Debit, 119},
                            Expect{8400, Slot::Balance, 100}, Expect{8400, Slot::Credit, 100},
                            Expect{1776, Slot::Balance, 19}, Expect{4200, Slot::Opening, 0}})
        EXPECT_EQ(book.value(e.account, e.slot), money(e.value)) << e.account << " slot " << int(e.slot);
    EXPECT_TRUE(errors.isEmpty());

    // Reversing both restores every field exactly.
    book.apply(posting(1200, 8400, 119, 100, 19, 0, 1776), Dir::Reverse, false, true, errors);
    book.apply(posting(4200, 1200, 119, 100, 19, 1576), Dir::Reverse, false, true, errors);
    // Every slot of every account, turnovers included, must come back to zero, so a reversal takes
    // back exactly the amounts its forward posting added.
    for (const auto& a : book.accounts())
        for (Amount v : a.values)
            EXPECT_TRUE(v.isZero());
}

// The balances were doubles: 0.10, 0.20 and 0.30 added up to
// 0.6000000000000001, and reversed in the order booked left 1.1e-16.
TEST(Balances, CentsAddUpExactly)
{
    BalanceBook book = sampleBook();
    ErrorList errors;
    const QList<double> amounts = {0.10, 0.20, 0.30};
    for (double m : amounts)
        book.apply(posting(1200, 8400, m), Dir::Forward, false, true, errors);
    // As Amount, 0.10 + 0.20 + 0.30 is exactly 0.60, so the comparison needs no tolerance.
    EXPECT_EQ(book.value(1200, Slot::Balance), money(0.60));
    for (double m : amounts)
        book.apply(posting(1200, 8400, m), Dir::Reverse, false, true, errors);
    for (const auto& a : book.accounts())
        for (Amount v : a.values)
            EXPECT_TRUE(v.isZero()) << v.units();
}

// A debtor that is the debtors' collective account itself passed every
// movement on to itself without end.
TEST(Balances, ACollectiveAccountPassesNothingOn)
{
    // The collective account 10000 is itself a kind-4 debtor, the case that must not feed its
    // movements back into itself.
    BalanceBook book(10000, 0);
    book.addAccount(10000, 4, false);
    book.addAccount(10001, 4, false);
    book.addAccount(8400, 0, true);
    ErrorList errors;
    book.apply(posting(10000, 8400, 50), Dir::Forward, false, true, errors);
    book.apply(posting(10001, 8400, 7), Dir::Forward, false, true, errors);
    EXPECT_EQ(book.value(10000, Slot::Balance), money(57)) << "its own 50 once, the other debtor's 7 once";
    EXPECT_EQ(book.value(10001, Slot::Balance), money(7));
    EXPECT_TRUE(errors.isEmpty());
}

TEST(Balances, OpeningBalanceCollectiveAccountAndMissingAccount)
{
    BalanceBook book = sampleBook();
    ErrorList errors;
    book.apply(posting(1200, 9000, 5000), Dir::Forward, false, true, errors);
    EXPECT_EQ(book.value(1200, Slot::Opening), money(5000));
    EXPECT_EQ(book.value(1200, Slot::Balance), money(5000));
    EXPECT_EQ(book.value(1200, Slot::Debit), money(0)) << "an opening balance is no turnover";
    EXPECT_EQ(book.value(9000, Slot::Credit), money(5000));

    // Gross 119 with output tax: customer and collective account take the gross, 8400 the net 100,
    // 1776 the tax 19.
    book.apply(posting(10000, 8400, 119, 100, 19, 0, 1776), Dir::Forward, false, true, errors);
    EXPECT_EQ(book.value(10000, Slot::Balance), money(119));
    EXPECT_EQ(book.value(1400, Slot::Balance), money(119)) << "the collective account repeats the customer";
    EXPECT_EQ(book.value(1400, Slot::Debit), money(119));

    // 4711 is not in the book, so only the credit side is missing.
    book.apply(posting(1200, 4711, 10), Dir::Forward, false, true, errors);
    EXPECT_EQ(errors.lines(), QStringList{"Kontonr:4711 nicht gefunden ?!?!"});
    EXPECT_EQ(book.value(1200, Slot::Balance), money(5010)) << "the other account is still moved";
}

// Postings before the period go into the brought-forward balance only,
// postings after it are left out.
TEST(Balances, PeriodBalancesOverAYearTable)
{
    TempDir dir;
    Database db(dir.path());
    ASSERT_TRUE(db.exec("CREATE TABLE KONTEN (Kontonummer INTEGER PRIMARY KEY, Ebene0 INTEGER, Ebene1 INTEGER, "
                        "Ebene2 INTEGER, B_Saldo REAL, B_Haben REAL, B_Soll REAL, B_VSaldo REAL)"));
    ASSERT_TRUE(db.exec("CREATE TABLE BUCHUNG (Soll INTEGER, Haben INTEGER, Brutto REAL, Netto REAL, USTBetrag REAL, "
                        "USTSollKonto INTEGER, USTHabenKonto INTEGER, Datum TEXT)"));
    // The stored B_Saldo of 77 is not carried into the result: the expected balance is 153.
    insertRows(dir.path(), "KONTEN", {"Kontonummer", "Ebene0", "Ebene1", "Ebene2", "B_Saldo"},
               {{1200, 1, 9999, 9999, 77.0}, {8400, 0, 0, 1, 0.0}});
    insertRows(dir.path(), "BUCHUNG", {"Soll", "Haben", "Brutto", "Datum"},
               {{1200, 8400, 100.004, "2009-01-31"}, {1200, 8400, 50.0, "2009-02-10"}, {1200, 8400, 7.0, "2009-03-01"},
                // Only the postings up to the period's end are read: one without
                // a date still counts as brought forward, a later one with an
                // unknown account is never looked at.
                {1200, 8400, 3.0, QVariant()}, {1200, 4711, 9.0, "2009-03-05"}});
    ErrorList errors;
    NullProgress progress;
    // For February, 31 January's 100.004 and the undated 3 are brought forward; the expected 103
    // shows the fraction of a cent is dropped. The 50 of 10 February is turnover, giving 103 + 50
    // = 153, and 1 March's 7 is outside. 8400 mirrors this on its credit side.
    ASSERT_TRUE(computePeriodBalances(db, {}, QDate(2009, 2, 1), QDate(2009, 2, 28), 0, 0, errors, progress));
    EXPECT_EQ(rowsOf(dir.path(), "KONTEN", {"Kontonummer", "B_VSaldo", "B_Soll", "B_Haben", "B_Saldo"}),
              QStringList({"1200|103|50|0|153", "8400|103|0|50|153"}));
    // Only the heading is written, so the unknown 4711 dated after the period raised no error.
    EXPECT_EQ(errors.lines(), QStringList({"Saldenberechnung:", "================="}));

    // With a filter and no dates nothing is brought forward. The undated row fails the SQL
    // comparison because NULL matches nothing, so turnover is 100.004 + 50, stored as 150.
    ASSERT_TRUE(computePeriodBalances(db, {"Datum < ?", {"2009-03-01"}}, QDate(), QDate(), 0, 0, errors, progress));
    EXPECT_EQ(rowsOf(dir.path(), "KONTEN", {"Kontonummer", "B_VSaldo", "B_Soll", "B_Saldo"}),
              QStringList({"1200|0|150|150", "8400|0|0|150"}));
}

// "Auswertung in Euro": a book kept in marks shows its period in euros; each
// slot is converted on its own and the balance derived from the converted
// slots, so that the columns of the list add up.
TEST(Balances, PeriodBalancesConvertedIntoTheOtherCurrency)
{
    TempDir dir;
    Database db(dir.path());
    ASSERT_TRUE(db.exec("CREATE TABLE KONTEN (Kontonummer INTEGER PRIMARY KEY, Ebene0 INTEGER, Ebene1 INTEGER, "
                        "Ebene2 INTEGER, B_Saldo REAL, B_Haben REAL, B_Soll REAL, B_VSaldo REAL)"));
    ASSERT_TRUE(db.exec("CREATE TABLE BUCHUNG (Soll INTEGER, Haben INTEGER, Brutto REAL, Netto REAL, USTBetrag REAL, "
                        "USTSollKonto INTEGER, USTHabenKonto INTEGER, Datum TEXT)"));
    insertRows(dir.path(), "KONTEN", {"Kontonummer", "Ebene0", "Ebene1", "Ebene2"},
               {{1200, 1, 9999, 9999}, {1776, 2, 9999, 9999}, {8400, 0, 0, 1}, {4200, 0, 0, 4}});
    insertRows(dir.path(), "BUCHUNG", {"Soll", "Haben", "Brutto", "Netto", "USTBetrag", "USTHabenKonto", "Datum"},
               {{1200, 8400, 455.0, 382.35, 72.65, 1776, "2009-06-10"},
                {1200, 8400, 100.0, 100.0, 0.0, 0, "2009-05-02"}});
    PeriodConversion toEuro{CurrencyTable({{1, "DM", 1.95583, false}, {2, "EUR", 1, false}}), 2, 1, 2};
    ErrorList errors;
    NullProgress progress;
    // Each balance is the sum of converted slots: 51.13 + 232.64 = 283.77 for 1200, and 51.13 +
    // 195.49 = 246.62 for 8400.
    ASSERT_TRUE(computePeriodBalances(db, {}, QDate(2009, 6, 1), QDate(2009, 6, 30), 0, 0, errors, progress, nullptr,
                                      &toEuro));
    // 100 DM = 51.13 EUR brought forward; 455 DM = 232.64; 382.35 DM = 195.49;
    // 72.65 DM = 37.15; 4200 never moved and keeps its zeros.
    EXPECT_EQ(rowsOf(dir.path(), "KONTEN", {"Kontonummer", "B_VSaldo", "B_Soll", "B_Haben", "B_Saldo"}),
              QStringList({"1200|51.13|232.64|0|283.77", "1776|0|0|37.15|37.15", "4200|0|0|0|0",
                           "8400|51.13|0|195.49|246.62"}));
}

TEST(Balances, RecomputationAsksThenReplaysEveryPosting)
{
    TempDir dir;
    Database db(dir.path());
    ASSERT_TRUE(db.exec("CREATE TABLE KONTEN (Kontonummer INTEGER PRIMARY KEY, Ebene0 INTEGER, Ebene1 INTEGER, "
                        "Ebene2 INTEGER, Saldo REAL, Haben REAL, Soll REAL, ASaldo REAL)"));
    ASSERT_TRUE(db.exec("CREATE TABLE BUCHUNG (Soll INTEGER, Haben INTEGER, Brutto REAL, Netto REAL, USTBetrag REAL, "
                        "USTSollKonto INTEGER, USTHabenKonto INTEGER, Datum TEXT)"));
    insertRows(dir.path(), "KONTEN", {"Kontonummer", "Ebene0", "Ebene1", "Ebene2", "Saldo", "Soll"},
               {{1200, 1, 9999, 9999, 999.0, 5.0}, {9000, 3, 9999, 9999, 0.0, 0.0}});
    insertRows(dir.path(), "BUCHUNG", {"Soll", "Haben", "Brutto"}, {{1200, 9000, 5000.0}, {1200, 4711, 1.0}});
    ErrorList errors;
    NullProgress progress;
    // Answers the question with button 1, which declines; the call then returns false and writes
    // nothing.
    ScriptedQuestions no({1});
    EXPECT_FALSE(recomputeRunningBalances(db, 0, 0, no, errors, progress));
    EXPECT_EQ(no.texts(), QStringList{kRecomputeQuestion});
    EXPECT_EQ(db.scalar("SELECT Saldo FROM KONTEN WHERE Kontonummer = 1200").toDouble(), 999.0);

    ScriptedQuestions yes({0});
    // The replay replaces the stale Soll 5 and Saldo 999. The 5000 against 9000 becomes ASaldo,
    // and the 1 whose credit account 4711 is missing still debits 1200, giving Soll 1 and Saldo
    // 5001.
    ASSERT_TRUE(recomputeRunningBalances(db, 0, 0, yes, errors, progress));
    EXPECT_EQ(rowsOf(dir.path(), "KONTEN", {"Kontonummer", "ASaldo", "Soll", "Haben", "Saldo"}),
              QStringList({"1200|5000|1|0|5001", "9000|0|0|5000|-5000"}));
    // The same ErrorList served the declined run, which added no line, so only the replay's
    // missing account appears.
    EXPECT_EQ(errors.lines(), QStringList{"Kontonr:4711 nicht gefunden ?!?!"});
}
