#include "common/amount.h"
#include "common/numbers.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {
Amount units(qint64 millionths)
{
    return Amount::fromUnits(millionths);
}
} // namespace

TEST(Amount, SumsOfCentsStayExact)
{
    // 0.01 has no exact binary form: a hundred thousand of them as doubles
    // miss 1000, and a booked +x / -x pair no longer cancels.
    Amount sum;
    double drifting = 0;
    for (int i = 0; i < 100000; ++i) {
        sum += Amount::fromDouble(0.01);
        drifting += 0.01;
    }
    EXPECT_NE(drifting, 1000.0);
    EXPECT_EQ(sum, Amount::fromDouble(1000.0));
    EXPECT_EQ(sum.toDouble(), 1000.0);

    Amount balance = Amount::fromDouble(0.1) + Amount::fromDouble(0.2);
    EXPECT_EQ(balance, Amount::fromDouble(0.3));
    balance -= Amount::fromDouble(0.3);
    EXPECT_TRUE(balance.isZero());
    EXPECT_LT(-Amount::fromDouble(0.01), Amount());
}

TEST(Amount, ConversionsRoundToTheSixthPlace)
{
    EXPECT_EQ(Amount::fromDouble(0.12496).units(), 124960);
    EXPECT_EQ(Amount::fromDouble(0.0000005).units(), 1);
    EXPECT_EQ(Amount::fromDouble(-0.0000005).units(), -1);
    EXPECT_EQ(Amount::fromDouble(0.00000049).units(), 0);
    EXPECT_EQ(Amount::fromDouble(std::nan("")).units(), 0);
    EXPECT_EQ(Amount::fromDouble(1e300).units(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Amount::fromDouble(1234567.89).toDouble(), 1234567.89);
    EXPECT_EQ(Amount::fromText(QStringLiteral("1.234.567,89")).units(), 1234567890000);
    EXPECT_TRUE(Amount::fromText(QStringLiteral("abc")).isZero());
}

TEST(Amount, RoundAndCutFollowTheAmountRules)
{
    struct Case {
        qint64 value;
        int decimals;
        qint64 rounded;
        qint64 cut;
    };
    const Case cases[] = {
        {125000, 2, 130000, 120000},      // 0.125
        {-125000, 2, -130000, -120000},   // -0.125
        {124900, 2, 120000, 120000},      // 0.1249
        {124960, 2, 130000, 120000},      // 0.12496: within 0.005 of a cent below the half
        {124949, 2, 120000, 120000},      // 0.124949: just further below
        {1999000, 2, 2000000, 1990000},   // 1.999
        {-1999000, 2, -2000000, -1990000},
        {0, 2, 0, 0},
        {-4000, 2, 0, 0},                 // -0.004
        {4950, 2, 0, 0},                  // 0.00495 lands on the half exactly: to even
        {14950, 2, 20000, 10000},         // 0.01495 likewise, the even neighbour is 2
        {2500000, 0, 3000000, 2000000},   // 2.5
        {123455, 5, 123460, 123450},      // 0.123455
        {1000500, 3, 1001000, 1000000},   // 1.0005
        {123456, 6, 123456, 123456},
        {123456, 8, 123456, 123456},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        EXPECT_EQ(units(c.value).round(c.decimals).units(), c.rounded);
        EXPECT_EQ(units(c.value).cut(c.decimals).units(), c.cut);
    }
}

TEST(Amount, AgreesWithRoundAmountAwayFromBinaryTies)
{
    // Where the double rule is not at the mercy of a binary tie, both
    // implementations must give the same cents.
    for (qint64 millionths = -2'000'000; millionths <= 2'000'000; millionths += 37) {
        const Amount a = units(millionths);
        const qint64 nearTie = (std::abs(millionths) % 10000) - 4950;
        if (nearTie >= -1 && nearTie <= 1)
            continue;
        ASSERT_EQ(a.round(2), Amount::fromDouble(roundAmount(2, a.toDouble()))) << millionths;
    }
}

TEST(Amount, CurrencyRoundings)
{
    EXPECT_EQ(units(1955830).roundEuroConversion().units(), 1955830);
    EXPECT_EQ(units(511292).roundEuroConversion().units(), 511290);  // 0.511292 -> 0.51129
    EXPECT_EQ(units(511295).roundEuroConversion().units(), 511300);
    EXPECT_EQ(units(1234567).roundCrossConversion().units(), 1235000);
    EXPECT_EQ(units(-1234499).roundCrossConversion().units(), -1235000); // within 0.005 of the half
    EXPECT_EQ(units(-1234494).roundCrossConversion().units(), -1234000);
}
