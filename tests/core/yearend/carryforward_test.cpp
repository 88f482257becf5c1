/*
 * Tests carrying a year's balances and open items into the next year. carryForward writes opening
 * postings against the carry-forward account, with the profit on the equity account, and copies
 * the OP open items. It then flags the next year's status in BU_JAHR. SetUp books six postings and
 * two open items in the fixture's year; most tests first create 2010, which carrying needs. Other
 * tests cover a repeated run, an account filter, the switch to euro, refused options, postings on
 * unknown accounts, account alignment, and the status catching up with the next year's file.
 */
#include "core/books/yearfixture.h"

#include "common/errorlist.h"
#include "yearend/accountalignment.h"
#include "yearend/carryforward.h"
#include "books/fiscalyears.h"
#include "store/tableops.h"

using namespace kx;
using namespace kx::test;

namespace {

// Columns compared for the written opening postings, joined with "|" by rowsOf.
const QStringList kPostingFields = {"Buchungsnummer", "BuchungsnummerSort", "Datum", "Soll", "Haben", "Brutto",
                                    "Netto", "USTBetrag", "Buchungstext", "Art"};

struct CarryForwardTest : YearFixture {
    // Carry-forward account 9000, profit account 800, no switch to euro and no filter; the refusal
    // test's messages confirm the roles of the first three.
    CarryForwardOptions options{9000, 800, false, {}};
    ErrorList errors;

    void SetUp() override
    {
        YearFixture::SetUp();
        // The amounts read gross, net and tax, e.g. 1190 = 1000 + 190 for the invoice. These six
        // bookings produce the balances checked in the first test.
        post({{1200, 9000, 5000.0, 5000.0, 0.0, 0, 0},       // opening balance of the bank
              {10000, 8400, 1190.0, 1000.0, 190.0, 0, 1776}, // invoice with output tax
              {4200, 70000, 595.0, 500.0, 95.0, 1576, 0},    // rent with input tax
              {1200, 960, 2000.0, 2000.0, 0.0, 0, 0},        // loan
              {1200, 10000, 1000.0, 1000.0, 0.0, 0, 0},      // part payment of the customer
              {4200, 1000, 150.0, 150.0, 0.0, 0, 0}});       // cash overdrawn: an asset below zero
        // RE-1 still has 190 of 1190 open. Stapelnummer and Dialognummer are nonzero so the copy
        // can be seen to write 0 for both.
        insertRows(state.Jahrverzeichnis, "OP", {"Kontonummer", "Belegnummer", "Betrag", "Offen", "Stapelnummer", "Dialognummer"},
                   {{10000, "RE-1", 1190.0, 190.0, 5, 7}, {70000, "ER-4", 595.0, 595.0, 0, 12}});
    }

    QString nextYear()
    {
        // Creates 2010 and returns its directory. Both ui and progress are the fixture's, so tests
        // replace ui afterwards when they check its texts.
        const NewYearResult r = createFiscalYear(state, 2010, ui, progress);
        EXPECT_TRUE(r.ok) << r.problem.toStdString();
        return r.yearDir;
    }
};

} // namespace

// Profit 1000 - 650 = 350; the collective accounts carry nothing of their
// own, the debtor and creditor carry their balances.
TEST_F(CarryForwardTest, WritesTheOpeningPostingsAndTheOpenItemsIntoTheNextYear)
{
    const QString next = nextYear();
    // A fresh ui keeps only the texts of carryForward, not those of creating the year.
    ui = ScriptedQuestions();
    const CarryForwardResult r = carryForward(state, options, ui, progress, errors);
    ASSERT_TRUE(r.ok) << ui.texts().join("|").toStdString();
    EXPECT_EQ(r.result, Amount::fromDouble(350.0));
    EXPECT_EQ(ui.texts(), QStringList{"Salden wurden erfolgreich ins nächste Jahr gebucht!"});

    const QString g = "Saldenvortrag G&V-Gewinn vom Vorjahr", s = "Saldenvortrag vom Vorjahr";
    const QString d = "2010-01-01";
    // Worked balances: bank 1200 = 5000 + 2000 + 1000 = 8000 on the debit side. Cash 1000 is -150,
    // an asset below zero. Tax 1776 gets 190 and input tax 1576 gets 95. Debtor 10000 = 1190 -
    // 1000 = 190 and creditor 70000 gets 595. The profit posting comes first.
    EXPECT_EQ(rowsOf(next, "BUCHUNG", kPostingFields),
              QStringList({"EB1|EB0000001|" + d + "|9000|800|350|350|0|" + g + "|0",
                           "EB2|EB0000002|" + d + "|9000|960|2000|2000|0|" + s + "|0",
                           "EB3|EB0000003|" + d + "|1000|9000|-150|-150|0|" + s + "|0",
                           "EB4|EB0000004|" + d + "|1200|9000|8000|8000|0|" + s + "|0",
                           "EB5|EB0000005|" + d + "|1576|9000|95|95|0|" + s + "|0",
                           "EB6|EB0000006|" + d + "|9000|1776|190|190|0|" + s + "|0",
                           "EB7|EB0000007|" + d + "|10000|9000|190|190|0|" + s + "|0",
                           "EB8|EB0000008|" + d + "|9000|70000|595|595|0|" + s + "|0"}));
    // Amounts and open parts are copied unchanged; only Stapelnummer and Dialognummer are reset to
    // 0.
    EXPECT_EQ(rowsOf(next, "OP", {"Kontonummer", "Belegnummer", "Betrag", "Offen", "Stapelnummer", "Dialognummer"}),
              QStringList({"10000|RE-1|1190|190|0|0", "70000|ER-4|595|595|0|0"}));
    // All three flags are set after a successful run with both balances and open items.
    EXPECT_EQ(findFiscalYear(state.Mandantverzeichnis, 2010)->Status, kYearInEuro | kBalancesCarried | kOpenItemsCarried);
    EXPECT_EQ(scalar(state.Jahrverzeichnis, "SELECT B_Saldo FROM KONTEN WHERE Kontonummer = 1400").toDouble(), 190.0)
        << "the open year's period balances are those of all its postings";
}

TEST_F(CarryForwardTest, SecondRunWarnsPostsAgainButCopiesNoOpenItems)
{
    const QString next = nextYear();
    ASSERT_TRUE(carryForward(state, options, ui, progress, errors).ok);
    ScriptedQuestions again;
    // The warning is shown and returned as true, but it does not stop the next run.
    EXPECT_TRUE(warnIfCarriedBefore(state, again));
    EXPECT_EQ(again.texts(), QStringList{kCarriedBeforeWarning});
    const CarryForwardResult r = carryForward(state, options, again, progress, errors);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.openItems, 0);
    // 8 + 8: the postings are written again, while the open items stay at 2.
    EXPECT_EQ(countRecords({next, "BUCHUNG"}), 16);
    EXPECT_EQ(countRecords({next, "OP"}), 2);
}

TEST_F(CarryForwardTest, FilterLimitsTheAccountsAndARefusedFilterTakesAll)
{
    const QString next = nextYear();
    // Only 10000 and 70000 match the first part and 960 the second; the profit posting EB1 is
    // written besides them.
    options.filter = "Kontonummer >= 10000 OR (Ebene0 = 2 AND Kontobezeichnung = 'Darlehen')";
    ASSERT_TRUE(carryForward(state, options, ui, progress, errors).ok);
    EXPECT_EQ(rowsOf(next, "BUCHUNG", {"Buchungsnummer", "Soll", "Haben"}),
              QStringList({"EB1|9000|800", "EB2|9000|960", "EB3|10000|9000", "EB4|9000|70000"}));

    ScriptedQuestions refused;
    // A filter with a second statement is refused with a message and the run goes on unfiltered,
    // writing all 8 postings after the 4 earlier ones.
    options.filter = "Kontonummer = 1; DROP TABLE KONTEN";
    ASSERT_TRUE(carryForward(state, options, refused, progress, errors).ok);
    EXPECT_EQ(refused.texts().first(), "Filter ist leider nicht möglich!");
    EXPECT_EQ(countRecords({next, "BUCHUNG"}), 4 + 8);
}

TEST_F(CarryForwardTest, MissingNextYearPostsNothing)
{
    ui = ScriptedQuestions();
    EXPECT_FALSE(carryForward(state, options, ui, progress, errors).ok);
    // Without the next year nothing is written, and the message names the missing year.
    EXPECT_EQ(ui.texts(), QStringList{"Legen Sie erst 2010 als Buchungsjahr an!"});
}

// Accounts of the current year that the next year lacks are added, 10001 and 4210. 10001's address
// is copied under the next free KNummer after the existing 4, so it becomes 5, and the added
// account's Adresse points to it.
TEST_F(CarryForwardTest, AlignmentAddsMissingAccountsWithTheirAddresses)
{
    const QString next = nextYear();
    insertRows(next, "ADRESSEN", {"KNummer", "Firma1"}, {{4, "schon da"}});
    insertRows(state.Jahrverzeichnis, "ADRESSEN", {"KNummer", "Kontonummer", "Firma1"}, {{1, 10001, "Neukunde AG"}});
    insertRows(state.Jahrverzeichnis, "KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "Adresse"},
               {{10001, "Neukunde AG", 4, 1}, {4210, "Heizung", 0, QVariant()}});
    {
        Database j(state.Jahrverzeichnis);
        ASSERT_TRUE(j.exec("UPDATE KONTEN SET Kontobezeichnung = 'Bank neu' WHERE Kontonummer = 1200"));
    }
    ScriptedQuestions yes({0});
    const AlignmentResult r = askAndAlignAccounts(state, yes, progress);
    EXPECT_EQ(yes.texts(), QStringList{kAlignQuestion});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.accountsAdded, 2);
    EXPECT_EQ(rowsOf(next, "ADRESSEN", {"KNummer", "Kontonummer", "Firma1"}),
              QStringList({"4||schon da", "5|10001|Neukunde AG"}));
    EXPECT_EQ(scalar(next, "SELECT Adresse FROM KONTEN WHERE Kontonummer = 10001").toInt(), 5);
    EXPECT_EQ(scalar(next, "SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer = 1200").toString(), "Bank")
        << "accounts the next year has stay unchanged";

    // Answer 1 declines the question, and alignment reports failure.
    ScriptedQuestions no({1});
    EXPECT_FALSE(askAndAlignAccounts(state, no, progress).ok);
}

// A year kept in marks: "das neue Jahr auf Euro umstellen" converts the open
// items' amounts (1.95583 marks per euro) and marks the new year as euro.
TEST_F(CarryForwardTest, SwitchToEuroConvertsTheOpenItems)
{
    // In a year not kept in euro, the new year is created with status 0.
    state.EuroJahr = false;
    const QString next = nextYear();
    EXPECT_EQ(findFiscalYear(state.Mandantverzeichnis, 2010)->Status, 0);
    {
        Database j(state.Jahrverzeichnis);
        ASSERT_TRUE(j.exec("UPDATE OP SET Betrag = 195.58 WHERE Belegnummer = 'RE-1'"));
    }
    options.toEuro = true;
    ASSERT_TRUE(carryForward(state, options, ui, progress, errors).ok);
    // 195.58 / 1.95583 = 100.00 and 595 / 1.95583 = 304.22 in Betrag.
    EXPECT_EQ(rowsOf(next, "OP", {"Belegnummer", "Betrag", "Offen"}), QStringList({"RE-1|100|190", "ER-4|304.22|595"}));
    EXPECT_EQ(findFiscalYear(state.Mandantverzeichnis, 2010)->Status, kYearInEuro | kBalancesCarried | kOpenItemsCarried);
}

// 43.39 marks are 22.1849547... euros: 22.18495 at 5 places, which rounds
// to 22.18. Rounding the quotient to 6 places first gave 22.184955 and 22.19.
TEST_F(CarryForwardTest, SwitchToEuroRoundsTheExactQuotient)
{
    state.EuroJahr = false;
    const QString next = nextYear();
    {
        Database j(state.Jahrverzeichnis);
        ASSERT_TRUE(j.exec("UPDATE OP SET Betrag = 43.39 WHERE Belegnummer = 'ER-4'"));
    }
    options.toEuro = true;
    ASSERT_TRUE(carryForward(state, options, ui, progress, errors).ok);
    // RE-1's 1190 marks convert to 608.44.
    EXPECT_EQ(rowsOf(next, "OP", {"Belegnummer", "Betrag"}), QStringList({"RE-1|608.44", "ER-4|22.18"}));
}

// Inputs the window cannot give were posted: a carry-forward account that is
// missing or not of kind 3, an equity account outside Ebene2 18, and the
// switch to euro in a year kept in euro (its open items shrank to 51.13%).
TEST_F(CarryForwardTest, RefusesWhatTheWindowDoesNotOffer)
{
    const QString next = nextYear();
    ASSERT_TRUE(state.EuroJahr);
    const struct {
        CarryForwardOptions options;
        QString message;
    } cases[] = {
        {{4711, 800, false, {}}, "Das Konto 4711 ist kein Saldenvortragskonto (Kontoeinteilung 3)!"},
        {{1200, 800, false, {}}, "Das Konto 1200 ist kein Saldenvortragskonto (Kontoeinteilung 3)!"},
        {{9000, 1200, false, {}}, "Das Konto 1200 ist kein Konto für den Gewinn (Eigenkapital)!"},
        {{9000, 800, true, {}}, kEuroOnlyFromNationalCurrency},
    };
    for (const auto& c : cases) {
        ScriptedQuestions refused;
        EXPECT_FALSE(carryForward(state, c.options, refused, progress, errors).ok);
        EXPECT_EQ(refused.texts(), QStringList{c.message});
    }
    EXPECT_EQ(countRecords({next, "BUCHUNG"}), 0);
    EXPECT_EQ(countRecords({next, "OP"}), 0);
    EXPECT_EQ(findFiscalYear(state.Mandantverzeichnis, 2010)->Status, kYearInEuro);
}

// A posting on an account that does not exist was left out without a word.
TEST_F(CarryForwardTest, APostingOnAMissingAccountIsListed)
{
    nextYear();
    // Credit account 4711 is not in KONTEN; the run still succeeds and reports it under its own
    // headline.
    post({{1200, 4711, 10.0, 10.0, 0.0, 0, 0}});
    ErrorList found;
    const CarryForwardResult r = carryForward(state, options, ui, progress, found);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.findings);
    EXPECT_EQ(found.lines(), QStringList({"Saldenberechnung:", "=================", "Kontonr:4711 nicht gefunden ?!?!"}));

    ErrorList none;
    // Once the posting is removed, a fresh ErrorList stays free of findings.
    Database(state.Jahrverzeichnis).exec("DELETE FROM BUCHUNG WHERE Haben = 4711");
    EXPECT_FALSE(carryForward(state, options, ui, progress, none).findings);
}

// A run that ended after the next year's commit but before BU_JAHR's: the
// next year's file knows what was carried, and the status catches up.
TEST_F(CarryForwardTest, StatusCatchesUpWithTheNextYearsFile)
{
    const QString next = nextYear();
    ASSERT_TRUE(carryForward(state, options, ui, progress, errors).ok);
    // The next year's file records the same three flags as the status.
    EXPECT_EQ(carriedIntoYear(next), kYearInEuro | kBalancesCarried | kOpenItemsCarried);
    // Overwriting BU_JAHR's status makes it lag behind the next year's file.
    ASSERT_TRUE(Database(state.Mandantverzeichnis).exec("UPDATE BU_JAHR SET Status = 1 WHERE Buchungsjahr = 2010"));

    ScriptedQuestions again;
    // Reading the next year's file, the warning also restores the full status in BU_JAHR.
    EXPECT_TRUE(warnIfCarriedBefore(state, again));
    EXPECT_EQ(findFiscalYear(state.Mandantverzeichnis, 2010)->Status, kYearInEuro | kBalancesCarried | kOpenItemsCarried);
    ASSERT_TRUE(Database(state.Mandantverzeichnis).exec("UPDATE BU_JAHR SET Status = 1 WHERE Buchungsjahr = 2010"));
    const CarryForwardResult r = carryForward(state, options, again, progress, errors);
    ASSERT_TRUE(r.ok);
    // Even with the status lagging again, the next year's file shows the open items were carried,
    // so none are copied a second time.
    EXPECT_EQ(r.openItems, 0) << "the open items are in the next year once";
    EXPECT_EQ(countRecords({next, "OP"}), 2);
}
