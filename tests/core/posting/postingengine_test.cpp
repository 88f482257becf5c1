/*
 * Tests what the posting engine does to stored data through PostingFixture. It stores, changes and
 * deletes postings with exact balance fields, and covers opening-balance postings, cancelled
 * confirmations and cash-book direction. It also covers document-number ranges, final dialog
 * postings, and the open items that invoices create and payment deletions reopen. Two tests cover
 * reversals and their tax keys. Answers for the ui are queued before each step and taken in the
 * order its questions come.
 */
#include "postingfixture.h"

#include "posting/openitem.h"
#include "posting/openitemdelete.h"
#include "posting/storerequests.h"

using namespace kx;
using namespace kx::test;

namespace {

// Shorthand for amounts written as literals.
Amount money(double v)
{
    return Amount::fromDouble(v);
}

} // namespace

TEST_F(PostingFixture, StoreChangeAndDeleteMoveTheBalancesExactly)
{
    // 119 gross with key 3: 100 net debit on 4200, 19 on 1576, and 119 credit on 1200, so its
    // Saldo is -119.
    const StoreResult first = store(request(4200, 1200, "119", 3));
    ASSERT_EQ(first.status, StoreStatus::Stored) << first.error.toStdString();
    EXPECT_EQ(field(4200, "Saldo"), money(100));
    EXPECT_EQ(field(4200, "Soll"), money(100));
    EXPECT_EQ(field(1576, "Saldo"), money(19));
    EXPECT_EQ(field(1200, "Saldo"), money(-119));
    EXPECT_EQ(field(1200, "Haben"), money(119));

    StoreRequest change = request(4200, 1200, "178,50", 3);
    // Passing the stored posting makes this a change of the same buchNr; 178,50 gross is 150 net
    // plus 28,50 tax.
    change.posting = first.posting;
    const StoreResult changed = store(change);
    ASSERT_EQ(changed.status, StoreStatus::Stored) << changed.error.toStdString();
    EXPECT_EQ(changed.posting.buchNr, first.posting.buchNr);
    EXPECT_EQ(field(4200, "Saldo"), money(150)) << "a change by +50 net moves the balance by +50";
    EXPECT_EQ(field(1576, "Saldo"), money(28.50));
    EXPECT_EQ(field(1200, "Saldo"), money(-178.50));

    ui.addAnswer(0); // "&Entfernen"
    EXPECT_EQ(remove(first.posting.buchNr).status, DeleteStatus::Deleted);
    // After the delete, every field of each of the three accounts is zero again, ASaldo included.
    for (qint64 k : {4200, 1576, 1200})
        for (const char* f : {"Saldo", "Soll", "Haben", "ASaldo"})
            EXPECT_EQ(field(k, f), Amount()) << k << " " << f;
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 0);
}

TEST_F(PostingFixture, OpeningBalancePostingRaisesTheOpeningBalanceNotTheTurnover)
{
    // Against 9000 the amount goes into ASaldo and Saldo of 1200, while its Soll turnover stays
    // zero.
    ASSERT_EQ(store(request(1200, 9000, "5000")).status, StoreStatus::Stored);
    EXPECT_EQ(field(1200, "ASaldo"), money(5000));
    EXPECT_EQ(field(1200, "Saldo"), money(5000));
    EXPECT_EQ(field(1200, "Soll"), Amount());
    EXPECT_EQ(field(9000, "Haben"), money(5000));
}

TEST_F(PostingFixture, DeclinedConfirmationAndEmptyEntryStoreNothingSilently)
{
    StoreRequest r = request(1200, 8400, "119", 1);
    // Without the post action store first asks kStoreQuestion; answer 1 cancels it.
    r.viaPostAction = false;
    ui.addAnswer(1); // "&Abbruch"
    EXPECT_EQ(store(r).status, StoreStatus::Cancelled);
    EXPECT_EQ(ui.texts(), QStringList({kStoreQuestion}));
    // An empty entry also cancels, and the count below shows neither store wrote a row.
    EXPECT_EQ(store(request(0, 0, "")).status, StoreStatus::Cancelled);
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 0);
}

TEST_F(PostingFixture, CashBookTurnsIncomeAndExpenseIntoDebitAndCredit)
{
    StoreRequest income = request(0, 0, "119", 1);
    // With the last field false the cash account 1000 becomes the debit side; with true, as below,
    // it becomes the credit side.
    income.cashBook = CashBookEntry{1000, 8400, false};
    const StoreResult in = store(income);
    ASSERT_EQ(in.status, StoreStatus::Stored);
    EXPECT_EQ(in.posting.soll, 1000);
    EXPECT_EQ(in.posting.haben, 8400);
    StoreRequest expense = request(0, 0, "119", 3);
    expense.cashBook = CashBookEntry{1000, 4200, true};
    // area is set to 1 here, yet the cash book still yields art 0.
    expense.area = 1;
    const StoreResult out = store(expense);
    ASSERT_EQ(out.status, StoreStatus::Stored);
    EXPECT_EQ(out.posting.soll, 4200);
    EXPECT_EQ(out.posting.haben, 1000);
    EXPECT_EQ(out.posting.art, 0) << "cash-book postings are batch postings";
}

TEST_F(PostingFixture, ProposedNumbersComeFromTheRangeAndAdvanceIt)
{
    // The counter starts at 41, so the next proposals are RE42 and RE43 and it ends at 43.
    ASSERT_TRUE(year->exec("INSERT INTO Belegnr (Beleg, Nummer) VALUES ('RE', 41)"));
    StoreRequest r = request(1200, 8400, "119", 1);
    r.inputs.rangeName = "RE";
    const StoreResult a = store(r);
    const StoreResult b = store(r);
    EXPECT_EQ(a.posting.buchungsnummer, "RE42");
    EXPECT_EQ(b.posting.buchungsnummer, "RE43");
    // Sort key: the range name, the number padded to 10 digits, then buchNr padded to 7.
    EXPECT_EQ(a.posting.buchungsnummerSort, "RE0000000042" + QString("%1").arg(a.posting.buchNr, 7, 10, QChar('0')));
    EXPECT_EQ(year->scalar("SELECT Nummer FROM Belegnr WHERE Beleg = 'RE'").toInt(), 43);
    // A typed number beyond the counter (50 vs 43) is kept as typed, and the counter is left as it
    // was.
    r.posting.buchungsnummer = "RE50"; // a gap: kept, the counter stays
    EXPECT_EQ(store(r).posting.buchungsnummer, "RE50");
    EXPECT_EQ(year->scalar("SELECT Nummer FROM Belegnr WHERE Beleg = 'RE'").toInt(), 43);
}

TEST_F(PostingFixture, DialogPostingsAreFinal)
{
    StoreRequest r = request(1200, 8400, "119", 1);
    // area 1 gives art 1. The change and the delete below are then each refused with
    // kFinalPostingMessage, and the 100 net on 8400 stays.
    r.area = 1;
    const StoreResult s = store(r);
    ASSERT_EQ(s.status, StoreStatus::Stored);
    EXPECT_EQ(s.posting.art, 1);
    StoreRequest change = r;
    change.posting = s.posting;
    change.inputs.amountText = "200";
    EXPECT_EQ(store(change).status, StoreStatus::Refused);
    EXPECT_EQ(remove(s.posting.buchNr).status, DeleteStatus::Refused);
    EXPECT_EQ(ui.texts(), QStringList({kFinalPostingMessage, kFinalPostingMessage}));
    EXPECT_EQ(field(8400, "Saldo"), money(100));
}

TEST_F(PostingFixture, InvoiceToADebtorCreatesItsOpenItemWithThePosting)
{
    // The address links debtor account 10000 to skonto 2 and the day counts the item's terms come
    // from.
    insertRows(state.Jahrverzeichnis, "ADRESSEN", {"KNummer", "Kontonummer", "Skonto1", "Tage1", "Tage3"},
               {{1, 10000, 2, 10, 30}});
    StoreRequest r = request(10000, 8400, "119", 1);
    r.posting.buchungsnummer = "RE1";
    const StoreResult s = store(r);
    ASSERT_EQ(s.status, StoreStatus::Stored) << s.error.toStdString();
    // offen holds the number of the created open item, which is read back below.
    ASSERT_GT(s.posting.offen, 0);
    const auto item = openitemtable::read(*year, s.posting.offen);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->betrag, money(119));
    EXPECT_EQ(item->offen, money(119));
    EXPECT_EQ(item->dialognummer, s.posting.buchNr);
    EXPECT_EQ(item->belegnummer, "RE1");
    EXPECT_EQ(item->skonto, 2);
    EXPECT_EQ(item->termin1, QDate(2009, 7, 10));
    EXPECT_EQ(item->termin3, QDate(2009, 7, 30));
    EXPECT_EQ(field(10000, "Saldo"), money(119));
    EXPECT_EQ(field(1400, "Saldo"), money(119)) << "the debtors' collective account moves along";

    ui.addAnswer(0); // delete the posting
    ui.addAnswer(0); // and its item
    EXPECT_EQ(remove(s.posting.buchNr).status, DeleteStatus::Deleted);
    EXPECT_FALSE(openitemtable::read(*year, s.posting.offen));
    EXPECT_EQ(field(1400, "Saldo"), Amount());
}

TEST_F(PostingFixture, DeletingThePaymentOfAnItemReopensItOnRequest)
{
    const StoreResult invoice = store(request(10000, 8400, "119", 1));
    ASSERT_EQ(invoice.status, StoreStatus::Stored);
    StoreRequest pay = request(1200, 10000, "119");
    // opAbgeschlossen links the payment to the invoice's item, and the item is then closed by
    // hand: nothing open, 119 paid, abgeschlossen 100.
    pay.posting.opAbgeschlossen = invoice.posting.offen;
    const StoreResult payment = store(pay);
    ASSERT_EQ(payment.status, StoreStatus::Stored);
    auto item = openitemtable::read(*year, invoice.posting.offen);
    item->offen = Amount();
    item->bezahlt = money(119);
    item->abgeschlossen = 100;
    ASSERT_TRUE(openitemtable::update(*year, *item, nullptr));

    ui.addAnswer(0); // "&Entfernen"
    // Cancelling at the reopen question cancels the whole delete, so both postings remain.
    ui.addAnswer(2); // "&Abbruch" at the reopen question
    EXPECT_EQ(remove(payment.posting.buchNr).status, DeleteStatus::Cancelled);
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 2);

    ui.addAnswer(0);
    ui.addAnswer(0); // "&Eröffnen"
    EXPECT_EQ(remove(payment.posting.buchNr).status, DeleteStatus::Deleted);
    // Reopening restores the full 119 as open and clears bezahlt and abgeschlossen.
    item = openitemtable::read(*year, invoice.posting.offen);
    EXPECT_EQ(item->offen, money(119));
    EXPECT_EQ(item->bezahlt, Amount());
    EXPECT_EQ(item->abgeschlossen, 0);
    // Index 1 is the reopen question from the first attempt, after its delete confirmation at
    // index 0.
    EXPECT_TRUE(ui.texts().at(1).contains("Soll der OP wieder eröffnet werden?"));
}

TEST_F(PostingFixture, AutomaticTaxPostingOfAClosedItemCannotBeDeleted)
{
    const StoreResult invoice = store(request(10000, 8400, "119", 1));
    auto item = openitemtable::read(*year, invoice.posting.offen);
    // Closing the item and marking the tax transfer as settled against it makes the transfer
    // undeletable.
    item->abgeschlossen = 100;
    ASSERT_TRUE(openitemtable::update(*year, *item, nullptr));
    ui.addAnswer(0);
    StoreRequest transfer = request(1778, 1776, "19", 0, EntryMode::Tax);
    transfer.posting.opAbgeschlossen = item->nummer;
    transfer.posting.ustAbgerechnet = true;
    const StoreResult t = store(transfer);
    ASSERT_EQ(t.status, StoreStatus::Stored) << ui.texts().join("|").toStdString();
    ui.addAnswer(0);
    EXPECT_EQ(remove(t.posting.buchNr).status, DeleteStatus::Refused);
    EXPECT_EQ(ui.texts().last(), kAutomaticTaxPostingMessage);
}

// A reversal takes the key the entry mask would select for its accounts,
// so its tax undoes the booked tax; the command line and the posting window
// build it with the same request.
TEST_F(PostingFixture, AReversalUndoesTheBookedTax)
{
    StoreRequest sale = request(1200, 8400, "119", 1);
    sale.area = 1;
    const StoreResult stored = store(sale);
    ASSERT_EQ(stored.status, StoreStatus::Stored) << ui.texts().join(" / ").toStdString();
    // The reversal takes key 1 from the accounts, so its tax is the negative of the booked tax and
    // 1776 and 8400 return to zero.
    const StoreRequest reversal = reversalRequest(*year, false, stored.posting);
    EXPECT_EQ(reversal.inputs.vatKey, 1);
    const StoreResult reversed = store(reversal);
    ASSERT_EQ(reversed.status, StoreStatus::Stored) << ui.texts().join(" / ").toStdString();
    EXPECT_EQ(reversed.posting.ustBetrag, -stored.posting.ustBetrag);
    EXPECT_EQ(field(1776, "Saldo"), Amount());
    EXPECT_EQ(field(8400, "Saldo"), Amount());
}

// A posting stored without tax on an account with an input-tax key: its
// reversal takes the stored key, not the account's, so every balance is
// back where it was; reversing it a second time is asked first.
TEST_F(PostingFixture, AReversalTakesTheStoredKeyAndAsksBeforeReversingTwice)
{
    const qint64 accounts[] = {1200, 4210, 1576};
    QList<Amount> before;
    for (qint64 a : accounts)
        before.append(field(a, "Saldo"));
    // Key 0 on 4210 stores the expense without tax, and the reversal must keep key 0.
    StoreRequest expense = request(4210, 1200, "127,73", 0);
    expense.area = 1;
    const StoreResult stored = store(expense);
    ASSERT_EQ(stored.status, StoreStatus::Stored) << ui.texts().join(" / ").toStdString();
    ASSERT_EQ(stored.posting.ustBetrag, Amount());

    QString error;
    const std::optional<StoreRequest> reversal = startReversal(*year, false, stored.posting, ui, &error);
    ASSERT_TRUE(reversal) << error.toStdString();
    EXPECT_EQ(reversal->inputs.vatKey, 0);
    ASSERT_EQ(store(*reversal).status, StoreStatus::Stored) << ui.texts().join(" / ").toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(field(accounts[i], "Saldo"), before[i]) << accounts[i];

    // Counting first proves that the second reversal asks exactly one question.
    const qsizetype asked = ui.asked().size();
    ui.addAnswer(1); // "&Nein"
    // A "Nein" yields nullopt with an empty error: a declined reversal, not a failure.
    EXPECT_FALSE(startReversal(*year, false, stored.posting, ui, &error));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(ui.asked().size(), asked + 1);
    EXPECT_EQ(ui.asked().last().question.text, kAlreadyReversedQuestion);
    EXPECT_EQ(ui.asked().last().question.defaultButton, 1) << "\"Nein\" is the default";
    ui.addAnswer(0); // "&Ja"
    // "Ja" at the same question lets the repeated reversal proceed.
    EXPECT_TRUE(startReversal(*year, false, stored.posting, ui, &error));
}
