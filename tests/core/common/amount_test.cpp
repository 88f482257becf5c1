#include "common/amount.h"
#include "common/numbers.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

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
    // Typed text beyond the range reads as its end (refused as too large by
    // every check); a stored or computed double beyond it is an overflow.
    EXPECT_EQ(Amount::fromText(QStringLiteral("1e300")).units(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Amount::fromText(QStringLiteral("-1e300")).units(), std::numeric_limits<qint64>::min());
    EXPECT_THROW(Amount::fromDouble(1e300), AmountOverflow);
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

// Sums near the edge wrapped to a negative balance (two postings of 5e12
// were 9223372036854.771 short of the truth); every operation that leaves
// the 64-bit range now throws instead.
TEST(Amount, OperationsBeyondTheRangeThrowInsteadOfWrapping)
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    const Amount fiveTrillion = Amount::fromDouble(5e12);
    struct Case {
        const char* what;
        std::function<Amount()> op;
        std::optional<qint64> units; // nullopt: AmountOverflow
    };
    const Case cases[] = {
        {"5e12 + 5e12", [&] { return fiveTrillion + fiveTrillion; }, std::nullopt},
        {"-5e12 - 5e12", [&] { return -fiveTrillion - fiveTrillion; }, std::nullopt},
        {"top + 1", [] { return units(top) + units(1); }, std::nullopt},
        {"top + 0", [] { return units(top) + units(0); }, top},
        {"bottom - 1", [] { return units(bottom) - units(1); }, std::nullopt},
        {"bottom + 1 - 1", [] { return units(bottom + 1) - units(1); }, bottom},
        {"0 - bottom", [] { return units(0) - units(bottom); }, std::nullopt},
        {"-bottom", [] { return -units(bottom); }, std::nullopt},
        {"-top", [] { return -units(top); }, -top},
        {"+= past top", [] { Amount a = units(top - 5); a += units(6); return a; }, std::nullopt},
        {"-= past bottom", [] { Amount a = units(bottom + 5); a -= units(6); return a; }, std::nullopt},
        // round: the range's end rounded up to whole cents is beyond it
        {"top.round(2)", [] { return units(top).round(2); }, std::nullopt},
        {"bottom.round(0)", [] { return units(bottom).round(0); }, std::nullopt},
        {"top.cut(2)", [] { return units(top).cut(2); }, top / 10000 * 10000},
        {"largest booked .round(2)", [] { return kLargestBookedAmount.round(2); }, kLargestBookedAmount.units()},
        // products are computed wide and checked when they come back
        {"wide top + 1", [] { return Amount::fromWideUnits(__int128(top) + 1); }, std::nullopt},
        {"wide bottom", [] { return Amount::fromWideUnits(__int128(bottom)); }, bottom},
        {"fromDouble 1e13", [] { return Amount::fromDouble(1e13); }, std::nullopt},
        {"fromDouble -9.3e12", [] { return Amount::fromDouble(-9.3e12); }, std::nullopt},
        {"fromDouble 9.2e12", [] { return Amount::fromDouble(9.2e12); }, qint64(9'200'000'000'000'000'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.units) {
            EXPECT_THROW(c.op(), AmountOverflow);
            continue;
        }
        EXPECT_EQ(c.op().units(), *c.units);
    }
    try {
        (void)(fiveTrillion + fiveTrillion);
    } catch (const AmountOverflow& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Der Betrag überschreitet den größten darstellbaren Betrag."));
    }
    // A failed += leaves the amount as it was.
    Amount kept = units(top);
    EXPECT_THROW(kept += units(1), AmountOverflow);
    EXPECT_EQ(kept.units(), top);
}

TEST(Amount, LargestBookedAmount)
{
    // Typed or stored, the largest amount is itself: beyond 2^53 millionths
    // the double's decimal digits count, not its binary product with 10^6.
    EXPECT_EQ(kLargestBookedAmount, Amount::fromText(QStringLiteral("999.999.999.999,99")));
    EXPECT_EQ(kLargestBookedAmount, Amount::fromDouble(999999999999.99));
    EXPECT_EQ(-kLargestBookedAmount, Amount::fromDouble(-999999999999.99));
    EXPECT_EQ(Amount::fromDouble(8999999999999.91).units(), 8'999'999'999'999'910'000);
    EXPECT_FALSE(exceedsBookedLimit(kLargestBookedAmount));
    EXPECT_FALSE(exceedsBookedLimit(-kLargestBookedAmount));
    EXPECT_TRUE(exceedsBookedLimit(kLargestBookedAmount + units(1)));
    EXPECT_TRUE(exceedsBookedLimit(-kLargestBookedAmount - units(1)));
    EXPECT_TRUE(exceedsBookedLimit(Amount::fromText(QStringLiteral("99999999999999999999"))));
    // A balance holds nine of them; the tenth passes the range.
    Amount balance;
    for (int i = 0; i < 9; ++i)
        balance += kLargestBookedAmount;
    EXPECT_THROW(balance += kLargestBookedAmount, AmountOverflow);
}
