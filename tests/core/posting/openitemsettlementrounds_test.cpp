/*
 * Tests how a payment is settled against open items round by round. The fixture builds a payment
 * posting and runs decideSettlement with a window callback. That callback records each round it is
 * shown and answers from a queued list of replies. The tests then check the recorded rounds and
 * the resulting plan. presetSettlementAccount is tested on its own, with and without a creating
 * posting and a tax key.
 */
#include "openitemfixture.h"

#include "posting/openitemsettlement.h"

using namespace kx;
using namespace kx::test;

namespace {

// The settlement window is asked once per round that needs a choice, with
// the figures of that round; its options decide the round, nullopt cancels.
struct SettleRounds : OpenItemFixture {
    // Question source passed into the context; the cancel test checks it stays unasked when the
    // window itself is closed.
    ScriptedQuestions answers;
    // Every round given to the window callback, in call order; it lives as long as the test, so a
    // second decide call must clear it first.
    QList<SettlementRound> shown;

    // The payment credits account 10000, which is the personalAccount the first round reports.
    PostingRecord payment(double amount)
    {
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

    // replies is taken by value and captured by reference, so the window lambda consumes it with
    // takeFirst. Once it is empty, every further round gets nullopt and the settlement cancels.
    // The postings lambda returns the fixture's posting for a number, or nullopt when there is
    // none.
    SettlementPlan decide(const PostingRecord& pay, const OpenItem& picked, QList<std::optional<SettlementOptions>> replies)
    {
        SettlementContext ctx{*db, answers, TaxationMethod::Accrual, now.date(), 77,
                              [this](qint64 n) { return postings.contains(n) ? std::optional(postings[n]) : std::nullopt; },
                              [&](const SettlementRound& r) {
                                  shown.append(r);
                                  return replies.isEmpty() ? std::nullopt : replies.takeFirst();
                              }};
        return decideSettlement(ctx, pay, picked);
    }

    // Only the choice is set; every other option keeps its default.
    static SettlementOptions choose(SettlementChoice c)
    {
        SettlementOptions o;
        o.choice = c;
        return o;
    }
};

TEST_F(SettleRounds, OverpaymentRoundsShowTheRestAndTheAccountsOtherItems)
{
    const OpenItem first = createItem(119, 1, "Rechnung 1");
    const OpenItem second = createItem(50, 2, "Rechnung 2");
    const OpenItem third = createItem(81, 3, "Rechnung 3");
    // 300 on 119 + 50 selected: 131 left go to the item the cursor is on (third), an overpayment again.
    SettlementOptions further = choose(SettlementChoice::FurtherItems);
    further.furtherItems = {second.nummer};
    further.followUpItem = third.nummer;
    // The replies are consumed in order: round 0 gets further, round 1 (the 131 left on third,
    // which is only 81) gets Credit.
    const SettlementPlan plan =
        decide(payment(300), first, {further, choose(SettlementChoice::Credit)});
    ASSERT_EQ(plan.result, SettlementResult::Done) << plan.problem.toStdString();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].index, 0);
    EXPECT_EQ(shown[0].amount, money(300));
    EXPECT_EQ(shown[0].settlementCase, SettlementCase::Overpayment);
    EXPECT_EQ(shown[0].personalAccount, 10000);
    EXPECT_TRUE(shown[0].offered.contains(SettlementChoice::AdjustAmount));
    ASSERT_EQ(shown[0].otherItems.size(), 2);
    EXPECT_EQ(shown[0].otherItems[0].nummer, second.nummer);
    EXPECT_EQ(shown[1].index, 1);
    EXPECT_TRUE(shown[1].followUp);
    EXPECT_EQ(shown[1].item.nummer, third.nummer);
    EXPECT_EQ(shown[1].amount, money(131));
    EXPECT_FALSE(shown[1].offered.contains(SettlementChoice::AdjustAmount));
    EXPECT_TRUE(shown[1].otherItems.isEmpty()); // the first two are closed by then
    // Three item changes, one count for the three items this payment reached.
    EXPECT_EQ(plan.itemChanges.size(), 3);
}

TEST_F(SettleRounds, NoReplyCancelsAndGivenOptionsAreNotAskedAgain)
{
    const OpenItem item = createItem(119, 1);
    // One nullopt reply ends the first round with Cancel.
    EXPECT_EQ(decide(payment(100), item, {std::nullopt}).result, SettlementResult::Cancel);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(answers.asked().isEmpty()); // the window, not the question

    // The exact amount needs no round at all.
    shown.clear();
    // 119 paid on an item of 119 asks no round, so the empty reply list is never read.
    EXPECT_EQ(decide(payment(119), item, {}).result, SettlementResult::Done);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SettleRounds, PresetAccountFollowsTheCreatingPostingsKey)
{
    const OpenItem item = createItem(119, 1);
    QString error;
    // The same item and posting lead to different preset accounts for Discount and Reduction.
    EXPECT_EQ(presetSettlementAccount(*db, item, postings[1], SettlementChoice::Discount, &error), 8736);
    EXPECT_EQ(presetSettlementAccount(*db, item, postings[1], SettlementChoice::Reduction, &error), 8720);
    PostingRecord withoutKey = postings[1];
    withoutKey.mwst.reset();
    // Without the posting's key there is no preset, and the result is 0.
    EXPECT_EQ(presetSettlementAccount(*db, item, withoutKey, SettlementChoice::Discount, &error), 0);
    OpenItem keyless = item; // no creating posting: the item's own key
    // With no creating posting, the item's mwstSatz decides; resetting it too gives 0.
    EXPECT_EQ(presetSettlementAccount(*db, keyless, std::nullopt, SettlementChoice::Discount, &error), 8736);
    keyless.mwstSatz.reset();
    EXPECT_EQ(presetSettlementAccount(*db, keyless, std::nullopt, SettlementChoice::Discount, &error), 0);
}

} // namespace
