/*
 * Checks the text helpers: pieces by position, searching forwards and from the end, repeated
 * replacing, padding and trimming, and cleaning text down to allowed characters. Positions count
 * from 1, and 0 means not found.
 */
#include "common/texts.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {
QString u(const char* text)
{
    return QString::fromUtf8(text);
}
} // namespace

TEST(Texts, PiecesByPosition)
{
    const QString abc = QStringLiteral("abc");
    // tailFrom starts at the given position, and 3 in "Konto" is the "n".
    EXPECT_EQ(tailFrom(QStringLiteral("Konto"), 3), u("nto"));
    EXPECT_EQ(tailFrom(QStringLiteral("Konto"), 0), u("Konto"));
    EXPECT_EQ(tailFrom(QStringLiteral("Konto"), 9), u(""));
    EXPECT_EQ(head(QStringLiteral("Konto"), 2), u("Ko"));
    EXPECT_EQ(head(QStringLiteral("Konto"), 9), u("Konto"));
    // A length below zero gives an empty text, and a length past the end gives the whole text.
    EXPECT_EQ(head(QStringLiteral("Konto"), -1), u(""));
    EXPECT_EQ(tail(QStringLiteral("Konto"), 2), u("to"));
    EXPECT_EQ(tail(QStringLiteral("Konto"), 9), u("Konto"));
    EXPECT_EQ(withoutEnd(abc, 1), u("ab"));
    EXPECT_EQ(withoutEnd(abc, 3), u(""));
    // Dropping more characters than the text has gives an empty text.
    EXPECT_EQ(withoutEnd(abc, 5), u(""));
    EXPECT_EQ(withoutEnd(abc, 0), abc);
}

TEST(Texts, Positions)
{
    const QString path = QStringLiteral("C:\\FIBU\\MAN1\\2009");
    struct Case {
        const char* search;
        int from;
        int expectedFrom;
        int expectedFromEnd;
    };
    // In "C:\FIBU\MAN1\2009" the backslashes stand at 3, 8 and 13. positionFrom gives the first
    // match at or after from, and positionFromEnd gives the last one. A start below 1 counts as 1.
    // A start past the last match, or an empty search, gives 0.
    const Case cases[] = {
        {"\\", 1, 3, 13},
        {"\\", -5, 3, 13},
        {"\\", 4, 8, 13},
        {"\\", 13, 13, 13},
        {"\\", 14, 0, 0},
        {"MAN", 1, 9, 9},
        {"MAN", 10, 0, 0},
        {"X", 1, 0, 0},
        {"", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.search << " from " << c.from);
        EXPECT_EQ(positionFrom(path, u(c.search), c.from), c.expectedFrom);
        EXPECT_EQ(positionFromEnd(path, u(c.search), c.from), c.expectedFromEnd);
    }
}

TEST(Texts, ReplaceAllRepeatsUntilNoneIsLeft)
{
    // Replacing again until no match is left collapses six blanks to one.
    EXPECT_EQ(replaceAll(u("a      b"), u("  "), u(" ")), u("a b"));
    EXPECT_EQ(replaceAll(u("1.234.567"), u("."), u("")), u("1234567"));
    EXPECT_EQ(replaceAll(u("abc"), u(""), u("x")), u("abc"));
    // A replacement containing the search text would loop forever.
    EXPECT_EQ(replaceAll(u("a-b"), u("-"), u("--")), u("a--b"));
}

TEST(Texts, BuildingAndTrimming)
{
    EXPECT_EQ(reversed(u("Größe")), u("eßörG"));
    EXPECT_EQ(repeated(u("ab"), 3), u("ababab"));
    EXPECT_EQ(repeated(u("ab"), 0), u(""));
    EXPECT_EQ(padRight(u("ab"), 5), u("ab   "));
    // The fill is added whole until the width is reached, so "xy" overshoots to six characters. A
    // longer text is not cut, and an empty fill adds nothing.
    EXPECT_EQ(padRight(u("ab"), 5, u("xy")), u("abxyxy"));
    EXPECT_EQ(padRight(u("abcdef"), 5), u("abcdef"));
    EXPECT_EQ(padRight(u("ab"), 5, u("")), u("ab"));
    EXPECT_EQ(trimmed(u(" \t a b \r\n")), u("a b"));
    EXPECT_EQ(trimLeft(u("  a b  ")), u("a b  "));
}

TEST(Texts, CleaningKeepsOnlyTheAllowedCharacters)
{
    EXPECT_EQ(digitsOnly(u(" 370 100 40 ")), u("37010040"));
    EXPECT_EQ(digitsOnly(u("DE-12a3")), u("123"));
    // Blanks, dots and non-ASCII letters are dropped, "_" and "/" become "-", and "&", "%" and "+"
    // stay.
    EXPECT_EQ(fileSafeText(u(" Müller_&_Söhne 50% +/- x.txt ")), u("Mller-&-Shne50%+--xtxt"));
    // Only the first 199 characters of the trimmed text count.
    const QString longText = u("  ") + QString(198, QLatin1Char('1')) + u("23");
    // The trimmed text has 200 characters, and keeping the first 199 drops the final "3".
    EXPECT_EQ(digitsOnly(longText), QString(198, QLatin1Char('1')) + u("2"));
    EXPECT_EQ(fileSafeText(longText).size(), 199);
}

TEST(Texts, UpperCaseAndBankCharacterSet)
{
    // Only ASCII letters and the umlauts are raised, while "ß" and "é" stay as they are.
    EXPECT_EQ(upperWithUmlauts(u("Müller & Söhne, Ärzte; Straße, café")), u("MÜLLER & SÖHNE, ÄRZTE; STRAßE, CAFé"));
    // After raising, Ä, Ö, Ü and ß become "[", "\", "]" and "~".
    EXPECT_EQ(bankCharacterSet(u("Müller & Söhne")), u("M]LLER & S\\HNE"));
    EXPECT_EQ(bankCharacterSet(u("Ärger, Öl, Grüße")), u("[RGER, \\L, GR]~E"));
}
