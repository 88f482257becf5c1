/*
 * Tests for the rules behind the posting window. The pure tests cover open-item account choice,
 * discount arithmetic, cash-book texts and search-query building, with no database. The fixture
 * tests build list queries against a real year, showing that search texts travel as bound values
 * and that a number search narrows to a range. They also resolve typed account numbers and names,
 * and format balance labels and the cash-account list.
 */
#include "postingfixture.h"

#include "posting/entrymask.h"
#include "posting/openitemforposting.h"
#include "posting/postinglist.h"
#include "posting/postingsearch.h"

namespace kx::test {
namespace {

using PostingWindowRules = PostingFixture;

TEST(PostingWindowRulesPure, OpenItemAccountNeedsExactlyOnePersonalAccount)
{
    struct Case {
        qint64 soll, haben;
        std::optional<qint64> account;
        QString refusal;
    };
    // Exactly one of the two accounts must be 10000 or above. 9999 with 1200 has none, and 10000
    // with 70000 has two. A found account leaves the refusal empty.
    for (const Case& c : {Case{10000, 8400, 10000, ""}, Case{1200, 70000, 70000, ""}, Case{9999, 1200, {}, kNoPersonalAccount},
                          Case{10000, 70000, {}, kTwoPersonalAccounts}}) {
        QString refusal;
        EXPECT_EQ(openItemAccountOf(c.soll, c.haben, &refusal), c.account) << c.soll << " " << c.haben;
        EXPECT_EQ(refusal, c.refusal);
    }
    // Pins the refusal texts, since the table above compares them only by constant.
    EXPECT_EQ(kTwoPersonalAccounts, "Ein OP kann nicht für 2 Personenkonten angelegt werden!");
    EXPECT_EQ(kNoPersonalAccount, "Ein OP benötigt ein Personenkonto (Debitor/Kreditor)!");
}

TEST(PostingWindowRulesPure, OpenItemsAreOfferedOnThePaymentSideOfAPersonalAccount)
{
    struct Case {
        int ebene0;
        bool debitSide;
        bool offered;
    };
    // An item is offered only for Ebene0 5 on the debit side and Ebene0 4 on the credit side.
    // Every other combination is refused.
    for (const Case& c : {Case{5, true, true}, Case{4, false, true}, Case{4, true, false}, Case{5, false, false},
                          Case{1, true, false}, Case{0, false, false}})
        EXPECT_EQ(offersOpenItemPick(c.ebene0, c.debitSide), c.offered) << c.ebene0 << " " << c.debitSide;
}

TEST(PostingWindowRulesPure, DiscountDirectionAndCashText)
{
    // 3 % off 119 is 119 × 0.97 = 115.43.
    EXPECT_EQ(discountedAmount(Amount::fromText("119"), Amount::fromText("3")), Amount::fromText("115.43"));
    // Half of 0.01 comes back as 0.01 instead of zero.
    EXPECT_EQ(discountedAmount(Amount::fromText("0.01"), Amount::fromText("50")), Amount::fromText("0.01"));
    // A negative amount keeps its sign: 2.5 % off -100 is -97.5.
    EXPECT_EQ(discountedAmount(Amount::fromText("-100"), Amount::fromText("2.5")), Amount::fromText("-97.5"));
    EXPECT_EQ(cashDirectionIsExpense(1), false);
    EXPECT_EQ(cashDirectionIsExpense(11), true);
    // A code outside the two shown gives no direction instead of false.
    EXPECT_EQ(cashDirectionIsExpense(17), std::nullopt);
    // The cash-book text holds name and range joined by ~#~, and each part reads back on its own.
    EXPECT_EQ(cashBookRangeOf(cashBookText("Kasse", "KA")), "KA");
    EXPECT_EQ(cashBookNameOf("Kasse~#~KA"), "Kasse");
    PostingRecord p;
    p.soll = 1000;
    p.haben = 8400;
    // With the cash account on the debit side the entry is income and the counter account is the
    // credit one. On the credit side it is an expense, countered by the debit account.
    EXPECT_FALSE(cashBookEntryOf(p, 1000).expense);
    EXPECT_EQ(cashBookEntryOf(p, 1000).counterAccount, 8400);
    p.soll = 4200;
    p.haben = 1000;
    EXPECT_TRUE(cashBookEntryOf(p, 1000).expense);
    EXPECT_EQ(cashBookEntryOf(p, 1000).counterAccount, 4200);
}

TEST_F(PostingWindowRules, ListRangesBindTheirValues)
{
    PostingListFilter f;
    f.order = PostingListOrder::Debit;
    f.search = "14";
    PostingListQuery q = postingListQuery(*year, f);
    // A number search with no exact match becomes a prefix range: 14 covers 14 to 14999999. The
    // first bind is the Art.
    EXPECT_EQ(q.where.binds, (QVariantList{0, 14, 14999999LL}));
    EXPECT_EQ(q.orderBy, "Soll, BuchNr");
    // The store refuses account 14, so the matching posting is inserted directly.
    ASSERT_EQ(store(request(14, 8400, "1")).status, StoreStatus::Refused) << "account 14 does not exist";
    ASSERT_TRUE(year->exec("INSERT INTO BUCHUNG (Soll, Haben, Art) VALUES (14, 8400, 0)"));
    // Once a posting of the kind debits 14, the range narrows to exactly 14.
    EXPECT_EQ(postingListQuery(*year, f).where.binds, (QVariantList{0, 14, 14}));
    f.art = 1;
    EXPECT_EQ(postingListQuery(*year, f).where.binds, (QVariantList{1, 14, 14999999LL})) << "only postings of the kind count";
    f.search = "x' OR 1=1";
    // A text that is no number gives the fixed range -999999 to 999999. It is still bound, not
    // spliced into the SQL.
    EXPECT_EQ(postingListQuery(*year, f).where.binds, (QVariantList{1, -999999, 999999}));

    f.order = PostingListOrder::Text;
    f.search = "Mie'te";
    f.cashAccount = 1000;
    q = postingListQuery(*year, f);
    EXPECT_FALSE(q.where.sql.contains("Mie"));
    // A text search becomes a range from the text plus character 0 to the text plus character 127.
    // The cash account is bound twice, for debit and credit.
    EXPECT_EQ(q.where.binds, (QVariantList{1, QString("Mie'te") + QChar(0), QString("Mie'te") + QChar(127), 1000, 1000}));
    // Input order has no search field, so its label is empty.
    EXPECT_EQ(postingListSearchLabel(PostingListOrder::Input), "");
    EXPECT_EQ(postingListSearchLabel(PostingListOrder::Date), "von Datum - bis Datum");
    EXPECT_EQ(postingListSearchLabel(PostingListOrder::Cost2), "Suchbegriff");
    EXPECT_EQ(postingListOrderNames().value(4), "nach Sollkonto");
}

TEST(PostingWindowRulesPure, SearchQueriesTakeFieldsFromTheListAndBindTheText)
{
    PostingSearch s;
    s.account = 1000;
    QString reason;
    // Field 4 searches the posting text with LIKE. The whole input is bound as the second value,
    // quote and semicolons included.
    auto q = postingSearchQuery(s, 4, "%'; DROP TABLE BUCHUNG; --", &reason);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->sql, "SELECT * FROM BUCHUNG WHERE Art = ? AND (Buchungstext LIKE ?) AND (Soll = ? OR Haben = ?)");
    EXPECT_EQ(q->binds.value(1).toString(), "%'; DROP TABLE BUCHUNG; --");
    q = postingSearchQuery(s, 5, "1.234,5", &reason);
    // The comma turns into a point, and a second point makes the text no number, so no query is
    // built.
    EXPECT_FALSE(q) << "the comma becomes a point: 1.234.5 is no number";
    q = postingSearchQuery(s, 5, "12,5", &reason);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->binds.value(1).toDouble(), 12.5);
    // Field 2 needs a number, and field 8 accepts no search text, so both give no query.
    EXPECT_FALSE(postingSearchQuery(s, 2, "1 OR 1=1", &reason));
    EXPECT_FALSE(postingSearchQuery(s, 8, "x", &reason));
    s.table = SearchTable::Templates;
    // A template search reads MACRO with the same Art bind first.
    EXPECT_TRUE(postingSearchAll(s).sql.startsWith("SELECT * FROM MACRO WHERE Art = ?"));
}

TEST_F(PostingWindowRules, AccountsAreLookedUpByNumberOrExactName)
{
    // Lookup accepts a number or a whole name, ignoring case and outer spaces. A name prefix or 0
    // finds nothing.
    EXPECT_EQ(lookUpMaskAccount(*year, "8400")->name, "Erlöse");
    EXPECT_EQ(lookUpMaskAccount(*year, " erlöse ")->number, 8400);
    EXPECT_FALSE(lookUpMaskAccount(*year, "Erl"));
    EXPECT_FALSE(lookUpMaskAccount(*year, "0"));

    // A store takes a number as typed and a name only when one account has it.
    ASSERT_TRUE(year->exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung) VALUES (1210, 'BANK')"));
    using S = TypedAccount::Status;
    const struct {
        QString typed;
        S status;
        qint64 number;
    } typed[] = {{"", S::Empty, 0},         {"4711", S::Number, 4711}, {" erlöse ", S::Named, 8400},
                 {"Erl", S::Unknown, 0},    {"Bank", S::Ambiguous, 0}};
    for (const auto& t : typed) {
        const TypedAccount a = resolveTypedAccount(*year, t.typed);
        // The statuses are compared as int, so a failure prints their values.
        EXPECT_EQ(int(a.status), int(t.status)) << t.typed.toStdString();
        EXPECT_EQ(a.number, t.number) << t.typed.toStdString();
    }
    EXPECT_FALSE(lookUpMaskAccount(*year, "bank")) << "a name of two accounts names none";
    // The message shows the typed text trimmed.
    EXPECT_EQ(typedAccountRefusal(kCreditAccountLabel, " Erl ", resolveTypedAccount(*year, "Erl")),
              "Das Habenkonto: Erl existiert nicht!");
    // 119 gross with key 1 puts the full 119 on the bank account 1200.
    ASSERT_EQ(store(request(1200, 8400, "119", 1)).status, StoreStatus::Stored);
    const BalanceLabels l = balanceLabels(lookUpMaskAccount(*year, "1200"), *settings);
    EXPECT_EQ(l.name, "Bank");
    EXPECT_TRUE(l.balance.startsWith("119,00 ")) << l.balance.toStdString();
    // An unknown account's balances are read the German way as well ("0.00 EUR" before).
    const BalanceLabels unknown = balanceLabels(std::nullopt, *settings);
    EXPECT_EQ(unknown.name, "unbekanntes Konto");
    EXPECT_EQ(unknown.balance, "0,00 EUR");
    EXPECT_EQ(unknown.balance2, "0,00 DM");
    QString error;
    // After this update the test expects 1000 to be the only cash account listed, with range KA.
    ASSERT_TRUE(year->exec("UPDATE KONTEN SET Ebene2 = 17, Belegnummer = 'KA' WHERE Kontonummer = 1000"));
    const auto cash = listCashAccounts(*year, &error);
    ASSERT_TRUE(cash);
    ASSERT_EQ(cash->size(), 1);
    EXPECT_EQ(cash->first().range, "KA");
}

} // namespace
} // namespace kx::test
