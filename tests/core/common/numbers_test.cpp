/*
 * Checks the amount helpers: rounding and cutting to a number of decimals, reading typed numbers
 * with either decimal separator, and the texts built from amounts. amountText must give German
 * grouping under any default locale. fixedPointDigits gives a fixed width of digits without a
 * sign.
 */
#include "common/numbers.h"
#include "support/testenv.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kx;

TEST(RoundAmount, HalvesAndNearHalvesGoAwayFromZero)
{
    struct Case {
        int decimals;
        double value;
        double expected;
    };
    // Halves round away from zero, and values just under a half count as one: 0.12496 becomes 0.13
    // while 0.1249 stays 0.12. With 0 decimals, 2.4951 becomes 3.
    const Case cases[] = {
        {2, 0.125, 0.13},     {2, -0.125, -0.13},    {2, 0.1249, 0.12},   {2, 0.12496, 0.13},
        {2, 2.345, 2.35},     {2, -2.345, -2.35},    {2, 2.34496, 2.35},  {2, 2.3449, 2.34},
        {2, 0.0, 0.0},        {2, -0.004, 0.0},      {2, 1234567.891, 1234567.89},
        {0, 2.5, 3.0},        {0, -2.5, -3.0},       {0, 2.4951, 3.0},
        {3, 1.0005, 1.001},   {5, 0.123455, 0.12346}, {5, -0.123455, -0.12346},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.decimals << " x=" << c.value);
        EXPECT_DOUBLE_EQ(roundAmount(c.decimals, c.value), c.expected);
    }
}

TEST(RoundAmount, ZeroHasNoSign)
{
    // A "-0" result would show as "-0,00" in amount texts.
    EXPECT_FALSE(std::signbit(roundAmount(2, -0.001)));
    // cutAmount of -0.001 to two places must also give a plain zero.
    EXPECT_FALSE(std::signbit(cutAmount(2, -0.001)));
}

TEST(CutAmount, CutsTowardsZero)
{
    // Cutting drops the extra places towards zero, so 1.999 and -1.999 give 1.99 and -1.99.
    EXPECT_DOUBLE_EQ(cutAmount(2, 1.999), 1.99);
    EXPECT_DOUBLE_EQ(cutAmount(2, -1.999), -1.99);
    EXPECT_DOUBLE_EQ(cutAmount(0, 7.9), 7.0);
    EXPECT_DOUBLE_EQ(cutAmount(3, 0.12345), 0.123);
}

TEST(ReadNumber, AcceptsEitherSeparatorAndThousands)
{
    struct Case {
        const char* text;
        double expected;
    };
    // With both separators the last one is the decimal mark, so "1.234,56" and "1,234.56" are both
    // 1234.56. A lone dot is read as decimal, so "1.234" is 1.234. Blanks around the number are
    // allowed. Any other junk, inner blanks, "1.2.3", inf, nan and the overflowing 1e400 all read
    // as 0.
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {" 7 ", 7},
        {"\t7\n", 7},
        {"12,50", 12.5},
        {"12.50", 12.5},
        {"12,5", 12.5},
        {"-12,5", -12.5},
        {"+3", 3},
        {",5", 0.5},
        {"1.234,56", 1234.56},
        {"1.234.567,89", 1234567.89},
        {"-1.234,56", -1234.56},
        {"1,234.56", 1234.56},
        {"1.234", 1.234},
        {"0,00", 0},
        {"abc", 0},
        {"12a", 0},
        {"1 234", 0},
        {"1.2.3", 0},
        {"inf", 0},
        {"nan", 0},
        {"1e400", 0},
        {"5.02", 5.02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(readNumber(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(ReadNumber, WholeNumberAndWithoutBlanks)
{
    EXPECT_EQ(readWholeNumber(QStringLiteral("8400")), 8400);
    // readWholeNumber cuts towards zero, and a value as large as 1e30 gives 0.
    EXPECT_EQ(readWholeNumber(QStringLiteral("12,99")), 12);
    EXPECT_EQ(readWholeNumber(QStringLiteral("-12,99")), -12);
    EXPECT_EQ(readWholeNumber(QStringLiteral("x")), 0);
    EXPECT_EQ(readWholeNumber(QStringLiteral("1e30")), 0);

    // Inner blanks are removed before reading, so "370 100 40" is 37010040.
    EXPECT_DOUBLE_EQ(readNumberWithoutBlanks(QStringLiteral(" 1 234,56 ")), 1234.56);
    EXPECT_DOUBLE_EQ(readNumberWithoutBlanks(QStringLiteral("370 100 40")), 37010040);
}

TEST(AmountText, GermanGroupingWhateverTheLocale)
{
    // The process locale must not leak into the text.
    const QLocale before;
    // Only EXPECT checks run before the old default is set back, so the restore is reached even
    // when a case fails.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        int decimals;
        double value;
        const char* expected;
    };
    // decimals sets the rounding, but the text keeps two places: 12.5 with 0 decimals is "13,00".
    // 999.995 rounds up into a new thousands group.
    const Case cases[] = {
        {2, 1234567.891, "1.234.567,89"},
        {2, -1234567.891, "-1.234.567,89"},
        {2, 0, "0,00"},
        {2, -0.001, "0,00"},
        {2, 0.05, "0,05"},
        {2, 999.995, "1.000,00"},
        {2, 123456789012.34, "123.456.789.012,34"},
        {0, 12.5, "13,00"},
        {3, 1.2345, "1,24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(amountText(c.decimals, c.value), QString::fromUtf8(c.expected));
    }
    QLocale::setDefault(before);
}

TEST(FixedPointDigits, PadsAndCutsToWidth)
{
    struct Case {
        int width;
        int decimals;
        double value;
        const char* expected;
    };
    // The value is scaled by 10^decimals, its sign is dropped, and it is padded with zeros on the
    // left and cut to the rightmost width digits: 12.34 with width 3 gives "234". 12.99 with 0
    // decimals is cut to 12, while 1.005 with 2 decimals gives 101.
    const Case cases[] = {
        {11, 2, 12.34, "00000001234"},
        {11, 2, 0.29, "00000000029"}, // 0.29 * 100 is 28.999... in binary
        {11, 2, 1.005, "00000000101"},
        {11, 0, 12.99, "00000000012"},
        {3, 2, 12.34, "234"},
        {5, 2, -12.34, "01234"},
        {0, 2, 12.34, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(fixedPointDigits(c.width, c.decimals, c.value), QString::fromUtf8(c.expected));
    }
}
