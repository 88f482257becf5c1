/*
 * Checks in a table how a single posting is completed or refused on storing. Each CheckCase gives
 * the accounts, the amount as typed, the entry mode, the VAT key and the date. It also gives
 * queued answers and everything that is expected afterwards. The parameterized test stores the
 * case through the fixture. It then compares the status, the split amounts, the tax accounts, each
 * text shown in order and the number of BUCHUNG rows. Separate fixture tests cover a closed month,
 * automatic-tax accounts, a company without VAT, a missing account and a blank posting text.
 */
#include "postingfixture.h"

#include "books/monthclosing.h"
#include "posting/taxdecision.h"

using namespace kx;
using namespace kx::test;

namespace {

// One table row: the input of a store and everything the store must yield.
struct CheckCase {
    const char* what;
    qint64 soll, haben;
    // Typed text, so both "119" and "119,00" are exercised; the dates likewise come in ISO and
    // dotted forms.
    const char* amount;
    EntryMode mode;
    int vatKey;
    const char* date;
    // Queued on the fixture's ui before storing and taken by its questions in order.
    QList<int> answers;
    StoreStatus status;
    // Expected amounts as doubles, compared after Amount::fromDouble; refused rows still carry the
    // amounts computed before the refusal.
    double brutto, netto, ust;
    // Expected tax accounts; 0 means none.
    qint64 ustSoll, ustHaben;
    QStringList texts; // every question and message, in order
};

// Lets gtest name a failing parameter by its description instead of dumping its bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.what;
}

// Short alias so the mismatch rows fit the table layout.
const QString kMismatch = kKeyMismatchQuestion;

// Answers to "wohin mit der Steuer": 0 Soll-Verbuchung, 1 Haben-Verbuchung,
// 2 keine MwSt, -1 the window closed.
const QList<CheckCase> kCases = {
    {"Aufwand brutto 119 mit 19 % Vorsteuer", 4200, 1200, "119", EntryMode::Gross, 3, "2009-06-30", {},
     StoreStatus::Stored, 119, 100, 19, 1576, 0, {}},
    {"Erlös brutto 119 mit 19 % Umsatzsteuer", 1200, 8400, "119,00", EntryMode::Gross, 1, "30.06.2009", {},
     StoreStatus::Stored, 119, 100, 19, 0, 1776, {}},
    {"brutto 10,00 mit 19 %", 1200, 8400, "10", EntryMode::Gross, 1, "2009-06-30", {}, StoreStatus::Stored, 10, 8.40,
     1.60, 0, 1776, {}},
    {"netto 100 mit 7 % auf dem 7-%-Konto", 1200, 8300, "100", EntryMode::Net, 2, "2009-06-30", {}, StoreStatus::Stored,
     107, 100, 7, 0, 1771, {}},
    // USTBetrag comes from the rounded amounts: 107.01 - 100.01.
    {"netto 100,005 bleibt wie getippt", 1200, 8300, "100,005", EntryMode::Net, 2, "2009-06-30", {},
     StoreStatus::Stored, 107.01, 100.005, 7.00, 0, 1771, {}},
    {"RKosten 9,9 % vom Brutto", 4210, 1200, "100", EntryMode::Gross, 4, "2009-06-30", {}, StoreStatus::Stored, 100,
     90.10, 9.90, 1576, 0, {}},
    {"reine Steuer, Soll-Verbuchung", 1576, 1200, "19", EntryMode::Tax, 3, "2009-06-30", {0}, StoreStatus::Stored, 19,
     0, 19, 1576, 0, {"1576 Vorsteuer"}},
    {"anderer Schlüssel als das Konto, Ja", 1200, 8400, "107", EntryMode::Gross, 2, "2009-06-30", {0},
     StoreStatus::Stored, 107, 100, 7, 0, 1771, {kMismatch}},
    {"anderer Schlüssel als das Konto, Nein", 1200, 8400, "107", EntryMode::Gross, 2, "2009-06-30", {1},
     StoreStatus::Refused, 107, 100, 7, 0, 1771, {kMismatch}},
    {"Steuer ohne Steuerkonto: Soll-Verbuchung", 1000, 1200, "119", EntryMode::Gross, 1, "2009-06-30", {0},
     StoreStatus::Stored, 119, 100, 19, 1776, 0, {"1000 Kasse"}},
    {"Steuer ohne Steuerkonto: keine MwSt", 1000, 1200, "119", EntryMode::Gross, 1, "2009-06-30", {2},
     StoreStatus::Stored, 119, 119, 0, 0, 0, {"1000 Kasse"}},
    {"Steuer ohne Steuerkonto: Fenster geschlossen", 1000, 1200, "119", EntryMode::Gross, 1, "2009-06-30", {-1},
     StoreStatus::Refused, 119, 100, 19, 0, 0, {"1000 Kasse"}},
    {"Steuerkonto (Funktion 1) im Haben: reine Steuer", 1200, 1777, "19", EntryMode::Gross, 1, "2009-06-30", {},
     StoreStatus::Stored, 19, 0, 19, 0, 1777, {}},
    {"Betrag 0 und unbekanntes Konto", 1200, 4711, "0", EntryMode::Gross, 0, "2009-06-30", {1}, StoreStatus::Refused,
     0, 0, 0, 0, 0, {kNoAmountMessage, "Das Habenkonto: 4711 existiert nicht! Möchten Sie das Konto anlegen?"}},
    {"ein Tag nach dem Jahresende", 1200, 8400, "119", EntryMode::Gross, 1, "2010-01-01", {}, StoreStatus::Refused,
     119, 100, 19, 0, 1776, {kOutsideYearMessage}},
    {"gleiche Konten", 1200, 1200, "50", EntryMode::Gross, 0, "2009-06-30", {}, StoreStatus::Refused, 50, 50, 0, 0, 0,
     {kIdenticalAccountsMessage}},
};

// Fixture plus the table row as parameter.
class CheckCases : public PostingFixture, public ::testing::WithParamInterface<CheckCase> {};

} // namespace

TEST_P(CheckCases, CompleteOrRefuseThePosting)
{
    const CheckCase& c = GetParam();
    // Answers must be queued before store, because the questions are asked during it.
    for (int a : c.answers)
        ui.addAnswer(a);
    const StoreResult r = store(request(c.soll, c.haben, c.amount, c.vatKey, c.mode, c.date));
    EXPECT_EQ(r.status, c.status) << r.error.toStdString();
    // Checked even for refused rows: "ein Tag nach dem Jahresende" is refused but still expects
    // 119/100/19 and 1776.
    EXPECT_EQ(r.posting.brutto, Amount::fromDouble(c.brutto));
    EXPECT_EQ(r.posting.netto, Amount::fromDouble(c.netto));
    EXPECT_EQ(r.posting.ustBetrag, Amount::fromDouble(c.ust));
    EXPECT_EQ(r.posting.ustSollKonto, c.ustSoll);
    EXPECT_EQ(r.posting.ustHabenKonto, c.ustHaben);
    const QStringList asked = ui.texts();
    // Without this, a row expecting no text would pass even if questions were shown, since the
    // loop below would not run.
    if (c.texts.isEmpty()) {
        EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
    }
    // Each expected text must be contained in the text at the same position, so a question may
    // carry more wording around it. Texts after the expected ones are not checked.
    for (int i = 0; i < c.texts.size(); ++i) {
        ASSERT_LT(i, asked.size()) << "missing: " << c.texts.at(i).toStdString();
        EXPECT_TRUE(asked.at(i).contains(c.texts.at(i))) << asked.at(i).toStdString();
    }
    // A stored row writes exactly one BUCHUNG row; refused and cancelled ones write none.
    const qint64 stored = year->scalar("SELECT COUNT(*) FROM BUCHUNG").toLongLong();
    EXPECT_EQ(stored, c.status == StoreStatus::Stored ? 1 : 0);
}

// One test instance for each row of kCases.
INSTANTIATE_TEST_SUITE_P(Posting, CheckCases, ::testing::ValuesIn(kCases));

TEST_F(PostingFixture, ClosedMonthRefusesAndTheOtherChecksStillSpeak)
{
    // The flag is set in the company database, not the year's, so readSettings must reload before
    // store can see it for the 15.03.2009 posting.
    Database company(state.Mandantverzeichnis, Database::Mode::ExistingOnly);
    ASSERT_TRUE(company.exec("UPDATE BU_JAHR SET AB_03 = 1 WHERE Buchungsjahr = 2009"));
    readSettings();
    const StoreResult r = store(request(1200, 1200, "10", 0, EntryMode::Gross, "15.03.2009"));
    EXPECT_EQ(r.status, StoreStatus::Refused);
    // The closed month refuses but does not end the checks: the identical accounts 1200/1200 are
    // still reported after it.
    EXPECT_EQ(ui.texts(), QStringList({kMonthClosedMessage, kIdenticalAccountsMessage}));
}

TEST_F(PostingFixture, AutomaticAccountsWithDifferentRatesAbandonTheCheck)
{
    // Both accounts are automatic but differ in rate, which refuses with this one message and no
    // other question.
    ASSERT_TRUE(year->exec("UPDATE KONTEN SET \"UST Automatik\" = 1 WHERE Kontonummer IN (8400, 8300)"));
    const StoreResult r = store(request(8300, 8400, "119", 1));
    EXPECT_EQ(r.status, StoreStatus::Refused);
    EXPECT_EQ(ui.texts(), QStringList({kAutomaticRatesDifferMessage}));
}

TEST_F(PostingFixture, AutomaticAccountsWithTheSameRateCarryTaxOnBothSides)
{
    // 4200 is given key 3 so the two automatic accounts agree with the request's key 1 side.
    ASSERT_TRUE(year->exec("UPDATE KONTEN SET \"UST Automatik\" = 1, Steuersatz = 3 WHERE Kontonummer = 4200"));
    ASSERT_TRUE(year->exec("UPDATE KONTEN SET \"UST Automatik\" = 1 WHERE Kontonummer = 8400"));
    const StoreResult r = store(request(4200, 8400, "119", 1));
    ASSERT_EQ(r.status, StoreStatus::Stored);
    EXPECT_TRUE(ui.texts().isEmpty()) << "no mismatch question between automatic accounts";
    // Tax lands on both sides: 1776 for credit, 1576 for debit.
    EXPECT_EQ(r.posting.ustHabenKonto, 1776);
    EXPECT_EQ(r.posting.ustSollKonto, 1576);
}

TEST_F(PostingFixture, CompanyWithoutVatKeepsNoTax)
{
    // Without VAT a keyed request stores net equal to gross, with no key, no tax and no question.
    settings->method = TaxationMethod::NoVat;
    const StoreResult r = store(request(1200, 8400, "119", 1));
    ASSERT_EQ(r.status, StoreStatus::Stored);
    EXPECT_EQ(r.posting.netto, r.posting.brutto);
    EXPECT_FALSE(r.posting.mwst);
    EXPECT_TRUE(r.posting.ustBetrag.isZero());
    EXPECT_EQ(r.posting.ustHabenKonto, 0);
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(PostingFixture, MissingAccountAnsweredYesOpensTheAssistantButRefuses)
{
    // Records each account the hook is asked to create.
    struct Assistant : PostingHooks {
        QList<qint64> asked;
        void createAccount(qint64 n) override { asked.append(n); }
    } assistant;
    // 0 answers yes to creating 4711; the assistant is called, but the store is still refused.
    ui.addAnswer(0);
    // Built here because the assistant must replace the fixture's own hooks.
    PostingEngine engine(*year, *settings, ui, assistant, clock, hints);
    const StoreResult r = engine.store(request(4711, 1200, "10"));
    EXPECT_EQ(r.status, StoreStatus::Refused);
    EXPECT_EQ(assistant.asked, QList<qint64>({4711}));
}

TEST_F(PostingFixture, TextFromAccountNamesWhenLeftBlank)
{
    settings->textFromAccountNames = true;
    // Blank text with the setting on makes store fill in an account name.
    StoreRequest r = request(1200, 8400, "119", 1);
    r.posting.buchungstext.clear();
    const StoreResult s = store(r);
    ASSERT_EQ(s.status, StoreStatus::Stored);
    // The credit side carries the tax, so the debit account is not looked at.
    EXPECT_EQ(s.posting.buchungstext, "Erlöse");
}
