#include "postingfixture.h"

#include "posting/cashbalance.h"

namespace kx::test {
namespace {

TEST(CashBoxAccount, IsAMoneyAccountNamedAsACashBox)
{
    struct Case {
        int ebene2;
        const char* name;
        bool cash;
    };
    for (const Case& c : {Case{17, "Kasse", true}, Case{17, "Nebenkasse 1", true}, Case{17, "PORTOKASSE", true},
                          Case{17, "Kassenbestand Filiale", true}, Case{17, "Bank", false},
                          Case{17, "Sparkasse Köln", false}, Case{17, "Bausparkasse", false},
                          Case{9999, "Kasse", false}, Case{4, "Kassenbedarf", false}})
        EXPECT_EQ(isCashBoxAccount(c.ebene2, c.name), c.cash) << c.name;
}

// 1000 Kasse and 1200 Bank are money accounts.
struct CashBelowZero : PostingFixture {
    void SetUp() override
    {
        PostingFixture::SetUp();
        ASSERT_TRUE(year->exec("UPDATE KONTEN SET Ebene2 = 17 WHERE Kontonummer IN (1000, 1200)"));
    }
};

// An expense paid from an empty cash box is stored and told (nothing was
// said before); a receipt, a payment the box covers and an overdrawn bank
// are not.
TEST_F(CashBelowZero, APaymentThatEmptiesTheCashBoxBelowZeroIsStoredWithAWarning)
{
    ASSERT_EQ(store(request(4200, 1000, "50")).status, StoreStatus::Stored);
    EXPECT_EQ(hints.lines(), QStringList{"Der Kassenbestand wird negativ! Konto 1000 Kasse: -50,00"});
    EXPECT_EQ(field(1000, "Saldo"), Amount::fromText("-50"));

    hints.clear();
    ASSERT_EQ(store(request(1000, 8400, "80")).status, StoreStatus::Stored);
    ASSERT_EQ(store(request(4200, 1000, "20")).status, StoreStatus::Stored);
    ASSERT_EQ(store(request(4200, 1200, "100")).status, StoreStatus::Stored);
    EXPECT_TRUE(hints.isEmpty()) << hints.lines().join(" | ").toStdString();

    // A reversal of a receipt lowers the box through its debit.
    ASSERT_EQ(store(request(1000, 8400, "-30")).status, StoreStatus::Stored);
    EXPECT_EQ(hints.lines(), QStringList{"Der Kassenbestand wird negativ! Konto 1000 Kasse: -20,00"});
}

} // namespace
} // namespace kx::test
