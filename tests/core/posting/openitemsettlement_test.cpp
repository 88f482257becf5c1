/*
 * Tests how a customer payment settles open items. Each test stores invoices as open items through
 * the fixture, then has decideSettlement turn a payment, the picked item and the scripted answers
 * or preset options into a SettlementPlan. The test inspects the plan's result, generated postings
 * and item changes, and may then write it with applySettlement inside a transaction. The fixture's
 * map of stored postings is the lookup for an item's creating posting, so clearing it simulates a
 * payment whose invoice cannot be found.
 */
#include "openitemfixture.h"

#include "posting/openitemdelete.h"
#include "posting/openitemsettlement.h"

using namespace kx;
using namespace kx::test;

namespace {

// Per-test state read by decide: answers collects each question asked and returns the scripted
// reply, and method selects accrual or cash-basis tax handling for every later decide call.
struct Settle : OpenItemFixture {
    // An unanswered question gets the cancel button as its reply, as
    // QuestionsShowTheSpecifiedChoices checks, so a missing scripted answer turns into Abbruch.
    ScriptedQuestions answers;
    TaxationMethod method = TaxationMethod::Accrual;

    // A bank payment by customer 10000 of 10 June.
    PostingRecord payment(double amount)
    {
        // No BuchNr and no group are set, so the payment starts ungrouped; the tests expect the
        // plan to put it into the context's group 77 when postings are generated.
        PostingRecord p;
        p.buchungsnummer = "KA-17";
        p.datum = QDate(2009, 6, 10);
        p.soll = 1200;
        p.haben = 10000;
        p.brutto = money(amount);
        p.buchungstext = "Zahlung Meier";
        p.art = 1;
        return p;
    }

    SettlementPlan decide(const PostingRecord& pay, const OpenItem& picked, const QList<SettlementOptions>& options = {})
    {
        // The context passes 77 as the new payment group seen in splittnummer and paymentGroup,
        // and a lookup that returns the creating posting by BuchNr or nullopt when the map lacks
        // it.
        SettlementContext ctx{*db, answers, method, now.date(), 77,
                              [this](qint64 n) { return postings.contains(n) ? std::optional(postings[n]) : std::nullopt; }, {}};
        return decideSettlement(ctx, pay, picked, options);
    }

    // A failing ASSERT here only leaves this helper, so the calling test keeps running with the
    // plan unapplied.
    void apply(const SettlementPlan& plan)
    {
        QString error;
        Transaction t(*db);
        ASSERT_TRUE(applySettlement(*db, plan, now, &error)) << error.toStdString();
        ASSERT_TRUE(t.commit());
    }

    // The button index of a choice in the question the round asks.
    int answer(SettlementCase c, SettlementChoice choice, bool followUp = false)
    {
        // The button index equals the choice's position in the offered list for that case and
        // round; a choice not offered yields -1.
        return int(offeredChoices(c, followUp).indexOf(choice));
    }
};

} // namespace

// One item of 119.00 and one payment; the choice is answered through the question.
TEST_F(Settle, RoundsOnOneItem)
{
    using C = SettlementChoice;
    // offen, bezahlt and skontoBe are the stored item's amounts after apply; abgeschlossen is 100
    // for closed and 0 for open; drafts counts the generated postings.
    struct Case {
        const char* name;
        double pay;
        std::optional<C> choice; // empty: no question
        int days;
        SettlementResult result;
        double offen, bezahlt, skontoBe;
        int abgeschlossen;
        QDate termin3;
        int drafts;
    };
    // Invoice date 1 June plus the customer's 30 net days gives 1 July as termin3.
    const QDate due(2009, 7, 1);
    // Example: discount pays 116.62 on 119, so 2.38 goes to skontoBe and one discount posting is
    // drafted; reduction leaves 19 to skontoBe; partial payment with 14 days moves termin3 to 15
    // July; credit of 150 still books only 119 as paid; adjust and cancel leave the item at 119.
    const QList<Case> cases = {
        {"exact", 119, {}, 0, SettlementResult::Done, 0, 119, 0, 100, due, 0},
        {"discount", 116.62, C::Discount, 0, SettlementResult::Done, 0, 116.62, 2.38, 100, due, 1},
        {"reduction", 100, C::Reduction, 0, SettlementResult::Done, 0, 100, 19, 100, due, 1},
        {"continued", 50, C::ContinueOpen, 0, SettlementResult::Done, 69, 50, 0, 0, due, 0},
        {"partial payment", 50, C::PartialPayment, 14, SettlementResult::Done, 69, 50, 0, 0, due.addDays(14), 0},
        {"credit", 150, C::Credit, 0, SettlementResult::Done, 0, 119, 0, 100, due, 0},
        {"adjust short", 100, C::AdjustAmount, 0, SettlementResult::AmountChanged, 119, 0, 0, 0, due, 0},
        {"adjust over", 150, C::AdjustAmount, 0, SettlementResult::AmountChanged, 119, 0, 0, 0, due, 0},
        {"cancel short", 100, C::Cancel, 0, SettlementResult::Cancel, 119, 0, 0, 0, due, 0},
        {"cancel over", 150, C::Cancel, 0, SettlementResult::Cancel, 119, 0, 0, 0, due, 0},
    };
    // Every case creates its own item with a new creating posting, because apply commits and
    // earlier items stay in the database.
    qint64 buchNr = 100;
    for (const Case& c : cases) {
        // A fresh recorder per case, so asked() counts only this case's question.
        answers = ScriptedQuestions();
        const OpenItem item = createItem(119, ++buchNr);
        const PostingRecord pay = payment(c.pay);
        // The case is derived from the same amounts decide uses, so the scripted button index
        // matches the question it will ask.
        const SettlementCase kind = settlementCase(pay.brutto, item.offen);
        if (c.choice)
            answers.addAnswer(answer(kind, *c.choice));
        // Only the partial-payment row sets extension days; the other rows pass 0.
        SettlementOptions o;
        o.extensionDays = c.days;
        const SettlementPlan plan = decide(pay, item, {o});
        // An exact payment asks nothing; every other row asks exactly once.
        EXPECT_EQ(answers.asked().size(), c.choice ? 1 : 0) << c.name;
        EXPECT_EQ(plan.result, c.result) << c.name;
        if (c.result == SettlementResult::AmountChanged) {
            EXPECT_EQ(plan.adjustedAmount, money(119)) << c.name;
        }
        EXPECT_EQ(plan.postings.size(), c.drafts) << c.name;
        // Non-Done plans are applied too, to check that applying them leaves the item untouched.
        apply(plan);
        const OpenItem after = stored(item.nummer);
        EXPECT_EQ(after.offen, money(c.offen)) << c.name;
        EXPECT_EQ(after.bezahlt, money(c.bezahlt)) << c.name;
        EXPECT_EQ(after.skontoBe, money(c.skontoBe)) << c.name;
        EXPECT_EQ(after.abgeschlossen, c.abgeschlossen) << c.name;
        EXPECT_EQ(after.termin3, c.termin3) << c.name;
        EXPECT_TRUE(after.balanced()) << c.name;
        if (c.result == SettlementResult::Done && c.abgeschlossen == 100) {
            // The closing date is the payment date, not the fixture's now of 30 June.
            EXPECT_EQ(after.abschlussdatum, QDate(2009, 6, 10)) << c.name;
            EXPECT_EQ(plan.settledItem, item.nummer) << c.name;
            EXPECT_EQ(plan.touchedPostings, QList<qint64>({buchNr})) << c.name;
        }
        if (c.result != SettlementResult::Done) {
            // AmountChanged and Cancel plans carry no item changes and no settled item.
            EXPECT_TRUE(plan.itemChanges.isEmpty() && plan.settledItem == 0) << c.name;
        }
    }
}

TEST_F(Settle, QuestionsShowTheSpecifiedChoices)
{
    const OpenItem item = createItem(119, 41);
    decide(payment(116.62), item);
    decide(payment(200), item);
    ASSERT_EQ(answers.asked().size(), 2);
    const Question& shortPay = answers.asked()[0].question;
    EXPECT_EQ(shortPay.caption, "Offenen-Posten Ausbuchen");
    // 119,00 minus 116,62 gives the Differenz 2,38, printed with a decimal comma.
    EXPECT_EQ(shortPay.text, "offener Betrag: 119,00\nBuchungsbetrag: 116,62\nDifferenz: 2,38");
    EXPECT_EQ(shortPay.buttons,
              QStringList({"als &Skonto verbuchen", "als &Minderung verbuchen", "&Beträge angleichen",
                           "&Differenzbetrag als offenen Posten weiterführen", "als Teilzahlung verbuchen", "Abbruch"}));
    // Index 5 is the last of the six buttons, Abbruch.
    EXPECT_EQ(shortPay.cancelButton, 5);
    EXPECT_EQ(answers.asked()[0].answer, 5); // unanswered: Abbruch
    const Question& over = answers.asked()[1].question;
    EXPECT_EQ(over.text, "Beträge stimmen nicht überein: was soll mit dem Restbetrag passieren?\n"
                         "offener Betrag: 119,00\nBuchungsbetrag: 200,00\nGuthaben: 81,00");
    EXPECT_EQ(over.buttons, QStringList({"weitere &Offene-Posten Verbuchen", "als &Guthaben verbuchen",
                                         "&Beträge angleichen", "Abbruch"}));
    // In a follow-up round the overpayment question drops AdjustAmount.
    EXPECT_EQ(offeredChoices(SettlementCase::Overpayment, true),
              QList<SettlementChoice>({SettlementChoice::FurtherItems, SettlementChoice::Credit, SettlementChoice::Cancel}));
    EXPECT_EQ(choiceHint(SettlementChoice::Discount),
              "Sie gewähren Skonto, dies ist aber nur bis zu 3% vom OP-Betrag erlaubt");
}

TEST_F(Settle, DiscountPostingReversesTheInvoice)
{
    // Discount of 2.38 on 119 with key 3, with the creating posting 41 available through the
    // lookup.
    const OpenItem item = createItem(119, 41);
    SettlementOptions o;
    o.choice = SettlementChoice::Discount;
    const SettlementPlan plan = decide(payment(116.62), item, {o});
    ASSERT_EQ(plan.result, SettlementResult::Done);
    ASSERT_EQ(plan.postings.size(), 1);
    const GeneratedPosting& g = plan.postings.first();
    EXPECT_EQ(g.kind, GeneratedPosting::Kind::Discount);
    EXPECT_EQ(g.mode, GeneratedPosting::Mode::Gross);
    EXPECT_EQ(g.amount, money(2.38));
    EXPECT_EQ(g.vatKey, 3);
    EXPECT_EQ(g.record.soll, 8736); // the revenue account 8400 replaced by the key's discount account
    EXPECT_EQ(g.record.haben, 10000);
    EXPECT_EQ(g.record.buchungstext, "Skontoverrechnung (Zahlung Meier)");
    EXPECT_EQ(g.record.buchungsnummer, "KA-17");
    EXPECT_EQ(g.record.datum, QDate(2009, 6, 10));
    EXPECT_EQ(g.record.art, 1);
    EXPECT_EQ(g.record.opAbgeschlossen, item.nummer);
    EXPECT_EQ(g.record.splittnummer, 77); // the payment's new group
    EXPECT_FALSE(g.record.ustAbgerechnet);
    EXPECT_EQ(plan.paymentGroup, 77);
    PostingRecord pay = payment(116.62);
    // Copies the plan's group and closed item onto the caller's own payment record.
    applyToPayment(plan, pay);
    EXPECT_EQ(pay.splittnummer, 77);
    EXPECT_EQ(pay.opAbgeschlossen, item.nummer);

    // Without the creating posting: the payment's accounts, the chosen
    // account's own key, and a chosen account instead of the preset.
    postings.clear();
    // The chosen account 8736 overrides the key's preset reduction account 8720.
    o.choice = SettlementChoice::Reduction;
    o.account = 8736;
    const SettlementPlan without = decide(payment(100), item, {o});
    ASSERT_EQ(without.postings.size(), 1);
    EXPECT_EQ(without.postings[0].record.soll, 8736); // bank 1200 replaced, customer kept
    EXPECT_EQ(without.postings[0].record.haben, 10000);
    // The key comes from account 8736's own Steuersatz 3, since no creating posting is found.
    EXPECT_EQ(without.postings[0].vatKey, 3);
    EXPECT_EQ(without.postings[0].record.buchungstext, "Minderung (Zahlung Meier)");
    // No creating posting was found, so none is touched.
    EXPECT_TRUE(without.touchedPostings.isEmpty());

    // No account chosen and none preset: nothing is decided.
    OpenItem keyless = item;
    // Removing the item's key removes the preset account, and account 0 means none chosen.
    keyless.mwstSatz.reset();
    o.account = 0;
    const SettlementPlan none = decide(payment(100), keyless, {o});
    EXPECT_EQ(none.result, SettlementResult::Cancel);
    EXPECT_EQ(none.problem, kSettlementAccountMissing);
}

TEST_F(Settle, FurtherItemsAndFollowUpRounds)
{
    // Three items of 119, 81 and 40, 240 in all.
    const OpenItem a = createItem(119, 41, "A");
    const OpenItem b = createItem(81, 42, "B");
    const OpenItem c = createItem(40, 43, "C");
    using C = SettlementChoice;
    struct Case {
        const char* name;
        double pay;
        QList<qint64> further;
        C followUpChoice;   // answered in the follow-up round
        int questions;
        QList<double> offen; // of a, b, c after
    };
    // Trace: 230 covers a and b (119 + 81 = 200) and leaves 30 for c, continued open at 10; 150
    // covers a and leaves 31, too little for b, so c takes it and stays at 9; with only b
    // selected, b takes the 31 and stays at 50.
    for (const Case& k : QList<Case>{
             {"200 on 119 and 81: both closed, no other round", 200, {b.nummer}, C::Cancel, 0, {0, 0, 40}},
             {"rest 30 goes to the account's other item", 230, {b.nummer}, C::ContinueOpen, 1, {0, 0, 10}},
             {"uncovered item: the next selected takes the rest", 150, {b.nummer, c.nummer}, C::ContinueOpen, 1, {0, 81, 9}},
             {"uncovered last item takes the rest itself", 150, {b.nummer}, C::ContinueOpen, 1, {0, 50, 40}},
             {"cancel in the follow-up cancels all", 230, {b.nummer}, C::Cancel, 1, {119, 81, 40}},
         }) {
        answers = ScriptedQuestions();
        SettlementOptions first;
        first.choice = C::FurtherItems;
        first.furtherItems = k.further;
        SettlementOptions second;
        second.choice = k.followUpChoice;
        // The follow-up options are passed only when a follow-up round is expected; otherwise
        // default options.
        const SettlementPlan plan = decide(payment(k.pay), a, {first, k.questions ? second : SettlementOptions()});
        // Every round had its choice preset, so no question reaches the recorder.
        EXPECT_EQ(answers.asked().size(), 0) << k.name; // every round had its choice
        {
            QString error;
            Transaction t(*db);
            // The stored reads below run on the same connection, so they see these uncommitted
            // changes.
            ASSERT_TRUE(applySettlement(*db, plan, now, &error)) << error.toStdString();
            QList<double> offen;
            for (const OpenItem& i : {a, b, c}) {
                offen.append(stored(i.nummer).offen.toDouble());
                EXPECT_TRUE(stored(i.nummer).balanced()) << k.name;
            }
            EXPECT_EQ(offen, k.offen) << k.name;
            // Left uncommitted: every case starts from the three open items.
        }
    }

    // A follow-up round hides "&Beträge angleichen" and offers the rest.
    answers = ScriptedQuestions();
    SettlementOptions first;
    first.choice = C::FurtherItems;
    first.furtherItems = {b.nummer};
    // Without follow-up options the follow-up round asks its question, which is cancelled.
    decide(payment(230), a, {first});
    ASSERT_EQ(answers.asked().size(), 1);
    // The rest is 230 − 119 − 81 = 30 against item c at 40, leaving a Differenz of 10.
    EXPECT_EQ(answers.asked()[0].question.text, "offener Betrag: 40,00\nBuchungsbetrag: 30,00\nDifferenz: 10,00");
    EXPECT_FALSE(answers.asked()[0].question.buttons.contains("&Beträge angleichen"));
}

TEST_F(Settle, CashBasisMovesTheTaxOfThePayment)
{
    method = TaxationMethod::CashBasis;
    const OpenItem item = createItem(119, 41);
    // An exact payment under cash basis asks nothing and drafts one pure-tax posting moving 19
    // from the cash-basis account 1777 to the tax account 1776.
    const SettlementPlan plan = decide(payment(119), item);
    ASSERT_EQ(plan.postings.size(), 1);
    const GeneratedPosting& g = plan.postings[0];
    EXPECT_EQ(g.kind, GeneratedPosting::Kind::VatTransfer);
    EXPECT_EQ(g.mode, GeneratedPosting::Mode::PureTax);
    EXPECT_EQ(g.amount, money(19));
    EXPECT_EQ(g.vatKey, 1); // the first key
    EXPECT_EQ(g.record.soll, 1777);
    EXPECT_EQ(g.record.haben, 1776);
    EXPECT_EQ(g.record.buchungstext, "fällige UST Rechnung 4711");
    EXPECT_TRUE(g.record.ustAbgerechnet);
    EXPECT_EQ(g.record.opAbgeschlossen, item.nummer);
    EXPECT_EQ(g.record.buchungsnummer, "KA-17");
    EXPECT_EQ(g.record.splittnummer, 77);
    EXPECT_EQ(plan.paymentGroup, 77);

    // A payment in a group keeps it; the transfer shares it.
    PostingRecord grouped = payment(50);
    grouped.splittnummer = 12;
    SettlementOptions o;
    o.choice = SettlementChoice::ContinueOpen;
    const SettlementPlan part = decide(grouped, item, {o});
    ASSERT_EQ(part.postings.size(), 1);
    EXPECT_EQ(part.postings[0].amount, money(7.98)); // 50 - 50/1.19
    EXPECT_EQ(part.postings[0].record.splittnummer, 12);
    // The payment already had group 12, so the plan assigns no new group.
    EXPECT_EQ(part.paymentGroup, 0);

    // After a discount the transfer runs for the whole Offen with the discount posting's text.
    o.choice = SettlementChoice::Discount;
    const SettlementPlan disc = decide(payment(116.62), item, {o});
    ASSERT_EQ(disc.postings.size(), 2);
    // The item closes with the discount, so the full 19 of tax is moved although only 116.62 was
    // paid.
    EXPECT_EQ(disc.postings[1].amount, money(19));
    EXPECT_EQ(disc.postings[1].record.buchungstext, "fällige UST Skontoverrechnung (Zahlung Meier)");
}

// Calls cashBasisTransfer directly with a key whose rate and account change on the change date.
TEST(CashBasisTransfer, RateAndAccountOfTheItemDate)
{
    VatKey key;
    key.number = 5;
    key.rate = 16;
    key.newRate = 19;
    // Item dates before 1 January 2007 use rate 16 and account 1775; from then on rate 19 and
    // account 1776.
    key.changeDate = QDate(2007, 1, 1);
    key.taxAccount = 1775;
    key.newTaxAccount = 1776;
    key.cashBasisAccount = 1777;
    PostingRecord pay;
    pay.datum = QDate(2009, 6, 10);
    const QDate today(2009, 6, 30);
    struct Case {
        const char* name;
        QDate opDatum;
        TaxationMethod method;
        bool withIst;
        std::optional<double> amount;
        qint64 haben;
    };
    // Trace: old rate gives 119 − 119 / 1.16 = 119 − 102.59 = 16.41; dates before 1990 and empty
    // dates fall back to today and get the new rate; accrual and a key without cash-basis account
    // give no transfer.
    for (const Case& c : {Case{"old rate", QDate(2006, 6, 1), TaxationMethod::CashBasis, true, 16.41, 1775},
                          Case{"new rate", QDate(2007, 1, 1), TaxationMethod::CashBasis, true, 19, 1776},
                          Case{"before 1990: today", QDate(1985, 1, 1), TaxationMethod::CashBasis, true, 19, 1776},
                          Case{"no date: today", QDate(), TaxationMethod::CashBasis, true, 19, 1776},
                          Case{"accrual", QDate(2009, 1, 1), TaxationMethod::Accrual, true, {}, 0},
                          Case{"no IST_Steuerkonto", QDate(2009, 1, 1), TaxationMethod::CashBasis, false, {}, 0}}) {
        OpenItem item;
        item.opDatum = c.opDatum;
        VatKey k = key;
        if (!c.withIst)
            k.cashBasisAccount = 0;
        // 119 is the paid gross amount the tax is taken from.
        const auto g = cashBasisTransfer(item, k, c.method, today, pay, money(119), "x", 1);
        ASSERT_EQ(g.has_value(), c.amount.has_value()) << c.name;
        if (!g)
            continue;
        EXPECT_EQ(g->amount, money(*c.amount)) << c.name;
        EXPECT_EQ(g->record.haben, c.haben) << c.name;
    }
}

TEST_F(Settle, ApplyRefusesAnItemChangedSinceTheDecision)
{
    const OpenItem item = createItem(119, 41);
    SettlementOptions o;
    o.choice = SettlementChoice::ContinueOpen;
    // The plan records the item as it stood at decision time, offen 119.
    const SettlementPlan plan = decide(payment(50), item, {o});
    // Another workstation settles the item meanwhile, through its own connection.
    {
        // A second connection writes offen 19 and bezahlt 100 and commits, so the stored item no
        // longer matches the plan.
        Database other(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        OpenItem s = *openitemtable::read(other, item.nummer);
        s.offen = money(19);
        s.bezahlt = money(100);
        Transaction t(other);
        ASSERT_TRUE(openitemtable::update(other, s, nullptr));
        ASSERT_TRUE(t.commit());
    }
    QString error;
    {
        Transaction t(*db);
        // The transaction is never committed, so nothing of the refused apply persists.
        EXPECT_FALSE(applySettlement(*db, plan, now, &error));
        EXPECT_EQ(error, kOpenItemChangedMeanwhile);
    }
    // The other connection's amounts remain.
    EXPECT_EQ(stored(item.nummer).offen, money(19));
    {
        Transaction t(*db);
        // After removal the same stale plan fails with a different error.
        ASSERT_TRUE(openitemtable::remove(*db, item.nummer, &error));
        ASSERT_TRUE(t.commit());
    }
    Transaction t(*db);
    EXPECT_FALSE(applySettlement(*db, plan, now, &error));
    EXPECT_EQ(error, kOpenItemMissing);
}

// Offen + Bezahlt + SkontoBe = Betrag after every step of a settlement
// sequence on the stored item, reopening included.
TEST_F(Settle, ItemRelationHoldsOverSequences)
{
    using C = SettlementChoice;
    struct Step {
        double amount;
        std::optional<C> choice; // empty with pay: exact; reopen: the deleted posting's gross amount
        bool reopen = false;
    };
    // Trace: 50 + 30 + 39 closes 119; reopening restores the deleted posting's amount, so a
    // sequence ending with a reopen leaves the item open; 0.01 and then 118.99 close the item
    // reopened at 119.
    const QList<QList<Step>> sequences = {
        {{50, C::ContinueOpen}, {30, C::PartialPayment}, {39, {}}},
        {{116.62, C::Discount}, {2.38, {}, true}, {116.62, {}, true}},
        {{116.62, C::Discount}, {116.62, {}, true}, {2.38, {}, true}},
        {{119, {}}, {119, {}, true}, {19, C::Reduction}},
        {{20, C::ContinueOpen}, {20, {}, true}, {0.01, C::PartialPayment}, {118.99, {}}},
    };
    qint64 buchNr = 200;
    for (int s = 0; s < sequences.size(); ++s) {
        const OpenItem item = createItem(119, ++buchNr);
        for (int i = 0; i < sequences[s].size(); ++i) {
            const Step& step = sequences[s][i];
            if (step.reopen) {
                QString error;
                Transaction t(*db);
                ASSERT_TRUE(reopenOpenItem(*db, item.nummer, money(step.amount), now, &error));
                ASSERT_TRUE(t.commit());
            } else {
                SettlementOptions o;
                o.choice = step.choice;
                // The item is read again before each step, because earlier steps changed its
                // amounts.
                const SettlementPlan plan = decide(payment(step.amount), stored(item.nummer), {o});
                ASSERT_EQ(plan.result, SettlementResult::Done) << "sequence " << s << " step " << i;
                apply(plan);
            }
            const OpenItem after = stored(item.nummer);
            EXPECT_TRUE(after.balanced()) << "sequence " << s << " step " << i << ": " << after.offen.toDouble() << " + "
                                          << after.bezahlt.toDouble() << " + " << after.skontoBe.toDouble();
        }
        // The item must be settled exactly when the sequence did not end with a reopen.
        EXPECT_EQ(stored(item.nummer).isSettled(), !sequences[s].last().reopen) << "sequence " << s;
    }
}
