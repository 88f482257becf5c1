/*
 * Property test driving one PostingEngine through 2500 random steps: new postings, changes,
 * deletes, payments of open items and reversals. RandomQuestions answers every question with a
 * random button or a close. kAccounts and randomAmount supply random input for the requests. A
 * fixed seed makes each run repeat the same sequence. At the end the test checks the running
 * balances against a replay and checks every open item's balance, and it requires each kind of
 * step to have succeeded often enough.
 */
#include "postingfixture.h"

#include "posting/openitem.h"
#include "posting/storerequests.h"

#include <random>

using namespace kx;
using namespace kx::test;

namespace {

// Answers every question with a random button, or closes the window.
class RandomQuestions final : public UserQuestions {
public:
    // Keeps a reference to the caller's generator, so questions and actions draw from one
    // sequence. The generator must outlive this object.
    explicit RandomQuestions(std::mt19937& rng) : rng_(rng) {}
    int ask(const Question& q) override
    {
        const int n = int(q.buttons.size());
        // Yields -1 to n-1. For two buttons, rng % 3 gives 0, 1 or 2, which map to -1 (window
        // closed), 0 or 1.
        return int(rng_() % (n + 1)) - 1;
    }
    void inform(Question::Kind, const QString&, const QString&) override {}

private:
    std::mt19937& rng_;
};

// Accounts of 10000 and above are treated as personal accounts by the store step below.
const qint64 kAccounts[] = {1000, 1200, 1576, 1776, 4200, 4210, 8300, 8400, 9000, 10000, 70000, 1777};

QString randomAmount(std::mt19937& rng)
{
    // rng % 1000000 minus 50000 gives -50000 to 949999 cents. For example, -12345 becomes -123 and
    // 45, so the text is -123,45 with the German decimal comma.
    const int cents = int(rng() % 1000000) - 50000; // now and then negative
    return QString::number(cents / 100) + "," + QString::number(std::abs(cents % 100)).rightJustified(2, '0');
}

} // namespace

// Thousands of random stores, changes, deletes and reversals, answered at
// random: afterwards the running balances equal a replay of all postings to
// the cent, and every open item keeps Offen + Bezahlt + SkontoBe = Betrag.
TEST_F(PostingFixture, RandomActionsKeepTheRunningBalancesEqualToARecomputation)
{
    // A fixed seed makes a failing run repeat step by step.
    std::mt19937 rng(20091231);
    RandomQuestions answers(rng);
    PostingEngine engine(*year, *settings, answers, hooks, clock, hints);
    QList<qint64> stored;
    // Index 0 counts stores, 1 changes, 2 deletes, 3 reversals and 4 payments.
    int done[5] = {};
    for (int step = 0; step < 2500; ++step) {
        // Values 0 to 5 store (6 in 11), 6 and 7 change, 8 deletes, 9 pays and 10 reverses. An
        // empty list forces a store, because the other steps need a stored posting.
        const int action = stored.isEmpty() ? 0 : int(rng() % 11);
        if (action < 6) { // a new posting
            StoreRequest r;
            r.posting.soll = kAccounts[rng() % std::size(kAccounts)];
            r.posting.haben = kAccounts[rng() % std::size(kAccounts)];
            r.posting.buchungstext = "Zufall";
            r.inputs.amountText = randomAmount(rng);
            // Open items are invoices: credit notes on personal accounts are
            // no open items of their own (see openitem.h).
            const bool personal = r.posting.soll >= 10000 || r.posting.haben >= 10000;
            // Dropping the minus turns a negative amount on a personal account into an invoice.
            if (personal && r.inputs.amountText.startsWith('-'))
                r.inputs.amountText.remove(0, 1);
            // Picks one of the first three entry modes. Key 0 to 4 then covers all five keys.
            r.inputs.mode = EntryMode(rng() % 3);
            r.inputs.vatKey = int(rng() % 5);
            // 0 to 364 days after January 1 keeps the date inside 2009.
            r.inputs.dateText = QDate(2009, 1, 1).addDays(int(rng() % 365)).toString(Qt::ISODate);
            // One request in four goes to area 1.
            r.area = int(rng() % 4 == 0);
            const StoreResult s = engine.store(r);
            // A refusal or a declined question is allowed. Only Failed ends the test.
            ASSERT_NE(s.status, StoreStatus::Failed) << s.error.toStdString();
            if (s.status == StoreStatus::Stored) {
                stored.append(s.posting.buchNr);
                ++done[0];
            }
        } else if (action < 8) { // a change of amount, key or accounts
            const qint64 n = stored.at(int(rng() % stored.size()));
            // The dereference relies on stored holding only existing postings, which holds because
            // deleted numbers are removed below.
            StoreRequest r = changeRequestOf(*postingtable::read(*year, n));
            r.inputs.amountText = randomAmount(rng);
            if (rng() % 2)
                r.posting.haben = kAccounts[rng() % std::size(kAccounts)];
            r.inputs.vatKey = int(rng() % 5);
            const StoreResult s = engine.store(r);
            ASSERT_NE(s.status, StoreStatus::Failed) << s.error.toStdString();
            // The bool adds 1 only for a stored change.
            done[1] += s.status == StoreStatus::Stored;
        } else if (action < 9) { // a delete
            const int at = int(rng() % stored.size());
            const DeleteResult d = engine.remove(stored.at(at));
            ASSERT_NE(d.status, DeleteStatus::Failed) << d.error.toStdString();
            if (d.status == DeleteStatus::Deleted) {
                // The number leaves the list only when the engine really deleted the posting.
                stored.removeAt(at);
                ++done[2];
            }
        } else if (action == 9) { // a payment settling an open item
            // Picks one of the first five items not yet closed. An offset past the last row yields
            // an invalid value and the step is skipped.
            const QVariant item = year->scalar("SELECT Nummer FROM OP WHERE COALESCE(Abgeschlossen, 0) < 1 "
                                               "ORDER BY Nummer LIMIT 1 OFFSET ?",
                                               {int(rng() % 5)});
            if (!item.isValid())
                continue;
            const auto open = openitemtable::read(*year, item.toLongLong());
            // A debtor (10000) pays into the bank 1200 on the credit side. For any other account
            // the bank is credited and the account debited.
            const bool debtor = open->kontonummer == 10000;
            StoreRequest r;
            r.posting.soll = debtor ? 1200 : open->kontonummer;
            r.posting.haben = debtor ? open->kontonummer : 1200;
            r.posting.buchungstext = "Zahlung";
            const int cents = int(open->offen.round(2).units() / 10000);
            // One payment in three is exact. The others move by -1000 to +1000 cents, and at least
            // one cent is kept. For example, 11900 plus a draw of 1500 gives 12400, written as
            // 124,00.
            const int paid = rng() % 3 == 0 ? cents : std::max(1, cents + int(rng() % 2001) - 1000);
            r.inputs.amountText = QString::number(paid / 100) + "," + QString::number(paid % 100).rightJustified(2, '0');
            r.inputs.dateText = "2009-12-30";
            // Ties the payment to this item, so the store settles it instead of opening a new one.
            r.pickedOpenItem = open->nummer;
            const StoreResult s = engine.store(r);
            ASSERT_NE(s.status, StoreStatus::Failed) << s.error.toStdString();
            if (s.status == StoreStatus::Stored) {
                stored.append(s.posting.buchNr);
                ++done[4];
            }
        } else { // a reversal
            // Reverses a random stored posting. A stored reversal joins the list like any other
            // posting.
            const StoreResult s = engine.store(reversalRequest(*year, false, *postingtable::read(*year, stored.at(int(rng() % stored.size())))));
            ASSERT_NE(s.status, StoreStatus::Failed) << s.error.toStdString();
            if (s.status == StoreStatus::Stored) {
                stored.append(s.posting.buchNr);
                ++done[3];
            }
        }
    }
    // The minimums show that each kind of step actually ran, not only the random store.
    EXPECT_GT(done[0], 300);
    EXPECT_GT(done[1], 50);
    EXPECT_GT(done[2], 30);
    EXPECT_GT(done[3], 30);
    EXPECT_GT(done[4], 30);

    const QStringList drift = runningBalanceDrift(*year, 1400, 1600);
    EXPECT_TRUE(drift.isEmpty()) << drift.join("; ").toStdString();
    // Every OP row is checked, closed ones included. The message prints all amounts of a failing
    // item.
    ASSERT_TRUE(year->forEachRow("SELECT " + openitemtable::kColumns + " FROM OP", {}, [&](const QSqlQuery& q) {
        const OpenItem item = openitemtable::fromRow(q);
        EXPECT_TRUE(item.balanced()) << "item " << item.nummer << " Betrag " << item.betrag.toDouble() << " Offen " << item.offen.toDouble() << " Bezahlt " << item.bezahlt.toDouble() << " SkontoBe " << item.skontoBe.toDouble() << " Abg " << item.abgeschlossen;
    }));
}
