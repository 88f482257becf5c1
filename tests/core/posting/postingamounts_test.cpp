#include "posting/postingamounts.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kx;

namespace {

// Amounts compared as their full decimal text: a failure shows the digits.
QString show(Amount a)
{
    return fixedDecimalsText(a, Amount::places);
}

QString show(double v)
{
    return show(Amount::fromDouble(v));
}

} // namespace

TEST(FixedDecimalsText, WritesThePointFormWithoutGrouping)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1234.5, 2, "1234.50"},
        {-3, 2, "-3.00"},
        {0, 2, "0.00"},
        {1234567.891, 2, "1234567.89"},
        {2.675, 2, "2.68"},   // the decimal 2.675, not its binary 2.67499...
        {-2.675, 2, "-2.68"}, // halves away from zero
        {9.995, 2, "10.00"},
        {-0.001, 2, "0.00"},  // no "-0.00"
        {0.0000001, 2, "0.00"},
        {12.3456789, 5, "12.34568"},
        {0.5, 0, "1"},
        {-0.5, 0, "-1"},
        {7, -1, "7"},
        {1e20, 2, "100000000000000000000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixedDecimalsText(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value << " " << c.decimals;

    EXPECT_EQ(fixedDecimalsText(Amount::fromDouble(8.405), 2), "8.41");
    EXPECT_EQ(fixedDecimalsText(Amount::fromDouble(-100.005), 2), "-100.01");
    EXPECT_EQ(fixedDecimalsText(Amount::fromUnits(-1), 6), "-0.000001");
    EXPECT_EQ(fixedDecimalsText(Amount::fromUnits(-1), 2), "0.00");
    EXPECT_EQ(fixedDecimalsText(Amount::fromDouble(1.5), 8), "1.50000000");
    EXPECT_EQ(fixedDecimalsText(Amount::fromUnits(std::numeric_limits<qint64>::min()), 0), "-9223372036855");
}

TEST(SplitByEntryMode, FollowsTheEntryModeAndTheKey)
{
    struct Case {
        EntryMode mode;
        double amount;
        double rate;
        bool fromGross;
        double brutto, netto, ust;
    };
    using M = EntryMode;
    const Case cases[] = {
        {M::Gross, 119, 0.19, false, 119, 100, 19},
        {M::Gross, 10, 0.19, false, 10, 8.40, 1.60},       // 8.403...
        {M::Gross, -119, 0.19, false, -119, -100, -19},    // a reversal
        {M::Gross, 100, 0.099, true, 100, 90.10, 9.90},    // RKosten: 100 - 9.9
        {M::Gross, 50, 0, false, 50, 50, 0},
        {M::Gross, 10.005, 0.19, false, 10.01, 8.41, 1.60}, // both sides rounded
        {M::Net, 100, 0.07, false, 107, 100, 7},
        {M::Net, 100.005, 0.07, false, 107.01, 100.005, 7}, // 107.00535; net kept as typed
        {M::Net, -100, 0.07, false, -107, -100, -7},
        {M::Net, 90.10, 0.099, true, 100, 90.10, 9.90},     // RKosten: 90.10 / 0.901
        // 8.60 / 0.901 = 9.5449500555...: rounded from the exact quotient it
        // is 9.55; rounded to 6 places first (9.544950) it would be 9.54.
        {M::Net, 8.60, 0.099, true, 9.55, 8.60, 0.95},
        // 0.50 · 1.0099 = 0.50495 exactly: the rule's half, to even.
        {M::Net, 0.50, 0.0099, false, 0.50, 0.50, 0},
        {M::Net, -0.50, 0.0099, false, -0.50, -0.50, 0},
        {M::Net, 0.51, 0.0099, false, 0.52, 0.51, 0.01},
        {M::Tax, 15.5, 0.19, false, 15.5, 0, 15.5},
        {M::Tax, 1.234, 0.19, true, 1.234, 0, 1.234},       // not rounded here
        {M::Tax, -19, 0.19, false, -19, 0, -19},
    };
    for (const Case& c : cases) {
        const SplitAmounts s = splitByEntryMode(c.mode, Amount::fromDouble(c.amount), c.rate, c.fromGross);
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " amount " << c.amount << " rate " << c.rate
                                        << (c.fromGross ? " RKosten" : ""));
        EXPECT_TRUE(s.defined);
        EXPECT_EQ(show(s.brutto), show(c.brutto));
        EXPECT_EQ(show(s.netto), show(c.netto));
        EXPECT_EQ(show(s.ustBetrag), show(c.ust));
    }
}

// A rate of 100 % from the gross amount leaves no net to divide by.
TEST(SplitByEntryMode, AFullRateFromTheGrossHasNoGrossOfANetAmount)
{
    const SplitAmounts net = splitByEntryMode(EntryMode::Net, Amount::fromDouble(50), 1.0, true);
    EXPECT_FALSE(net.defined);
    EXPECT_EQ(show(net.brutto), show(0.0));

    const SplitAmounts gross = splitByEntryMode(EntryMode::Gross, Amount::fromDouble(50), 1.0, true);
    EXPECT_TRUE(gross.defined);
    EXPECT_EQ(show(gross.netto), show(0.0));
    EXPECT_EQ(show(gross.ustBetrag), show(50.0));
}

TEST(ExactValue, RoundsByTheAmountRule)
{
    // On values that are Amounts it agrees with Amount::round.
    const double values[] = {0.125, -0.125, 0.1249, 0.12496, 2.345, -2.345, 0.00495, 0.01495, 0, 22.18495, -7.5};
    for (double v : values)
        for (int n : {0, 2, 3, 5, 6})
            EXPECT_EQ(show(ExactValue::of(Amount::fromDouble(v)).rounded(n)), show(Amount::fromDouble(v).round(n)))
                << v << " to " << n;

    const ExactValue third = ExactValue::ofInteger(1) / ExactValue::ofInteger(3);
    EXPECT_EQ(show(third.rounded(2)), show(0.33));
    EXPECT_EQ(show((ExactValue() - third - third).rounded(5)), show(-0.66667));
    EXPECT_EQ(show(third.toAmount()), show(0.333333));

    // 0.014949999 lies below the rule's threshold of 0.01495: 0.01. Taken to
    // 6 places first it would be the threshold itself and round to 0.02.
    const ExactValue below = ExactValue::ofInteger(14949999) / ExactValue::ofInteger(1000000000);
    EXPECT_EQ(show(below.rounded(2)), show(0.01));
    EXPECT_EQ(show(below.toAmount().round(2)), show(0.02));
}

TEST(ExactValue, TakesDoublesAsTheDecimalsTheyWereTypedAs)
{
    const auto times = [](double v, qint64 k) { return ExactValue::ofDecimal(v) * ExactValue::ofInteger(k); };
    EXPECT_EQ(show(times(0.099, 1000).toAmount()), show(99.0));
    EXPECT_EQ(show(times(1.95583, 100000).toAmount()), show(195583.0));
    EXPECT_EQ(show(times(0.07, 3).rounded(6)), show(0.21));
    EXPECT_EQ(show(times(-1.1, 1).toAmount()), show(-1.1));
    EXPECT_EQ(show(times(1e-12, 1000000000000).toAmount()), show(1.0));
    EXPECT_TRUE(ExactValue::ofDecimal(0.0).isZero());

    EXPECT_FALSE(ExactValue::ofDecimal(std::nan("")).isDefined());
    EXPECT_FALSE(ExactValue::ofDecimal(INFINITY).isDefined());
}

// Undefined spreads through every step; beyond 128 bits the value goes on
// approximately instead of overflowing.
TEST(ExactValue, DivisionByZeroAndTheEndOfTheRange)
{
    const ExactValue undefined = ExactValue::ofInteger(5) / ExactValue();
    EXPECT_FALSE(undefined.isDefined());
    EXPECT_FALSE((undefined * ExactValue::ofInteger(0) + ExactValue::ofInteger(1)).isDefined());
    EXPECT_EQ(show(undefined.rounded(2)), show(0.0));

    ExactValue big = ExactValue::ofInteger(1);
    long double expected = 1;
    for (int i = 0; i < 4; ++i) {
        big = big * ExactValue::ofDecimal(1.23456789012345);
        expected *= 1.23456789012345L;
    }
    big = big / ExactValue::ofDecimal(3.14159265358979);
    expected /= 3.14159265358979L;
    EXPECT_FALSE(big.isExact());
    EXPECT_NEAR(double(big.toAmount().units()), double(std::llround(expected * 1000000)), 1);
    EXPECT_EQ(show(big.rounded(2)), show(Amount::fromDouble(double(expected)).round(2)));
}

// A product past Amount's range came back clamped to its end; it is an
// overflow now, exact or not, and fixedDecimalsAmount rounds as the text does.
TEST(ExactValue, ResultsBeyondTheAmountRangeThrow)
{
    const ExactValue top = ExactValue::of(Amount::fromUnits(std::numeric_limits<qint64>::max()));
    EXPECT_THROW((top * ExactValue::ofInteger(2)).toAmount(), AmountOverflow);
    EXPECT_THROW((top * ExactValue::ofDecimal(1.19)).rounded(2), AmountOverflow);
    EXPECT_THROW((top * ExactValue::ofDecimal(1e30)).rounded(2), AmountOverflow); // no longer exact
    EXPECT_EQ((ExactValue::of(kLargestBookedAmount) * ExactValue::ofDecimal(1.19)).rounded(2),
              Amount::fromText("1.189.999.999.999,99"));

    for (const char* typed : {"0.125", "-0.125", "2.675", "0.004", "-1.995", "999999999999.995"}) {
        const Amount a = Amount::fromText(typed);
        EXPECT_EQ(fixedDecimalsAmount(a, 2), Amount::fromText(fixedDecimalsText(a, 2))) << typed;
    }
}
