#include "posting/amountpreview.h"
#include "posting/currencyconversion.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

enum : int { DM = 1, EUR = 2 };

const QString kDifferHint = QStringLiteral(
    "Rundungsdifferenzen treten auf, da mit gerundeten Beträgen gerechnet werden muß (siehe Handbuch und Onlinehilfe)");

// Books in euro; the window's other currency is the mark.
AmountPreviewInput input(const char* amount, EntryMode mode, double rate, int entry, bool fromGross = false)
{
    return {QString::fromUtf8(amount), mode, rate, fromGross, entry, EUR, DM, EUR};
}

} // namespace

TEST(AmountPreview, ShowsTheOtherSideInBothCurrenciesAndTheRoundingDifference)
{
    struct Case {
        AmountPreviewInput in;
        const char *lbText, *label10, *lbBetrag, *betrag2, *lbBetrag2, *lbDiffer;
    };
    using M = EntryMode;
    const Case cases[] = {
        // Typed in the book currency: no difference is ever shown.
        {input("119", M::Gross, 0.19, EUR), "Nettobetrag", "EUR", "100,00 EUR", "232,74 DM", "195,58 DM", ""},
        {input("119,00", M::Gross, 0.19, 0), "Nettobetrag", "EUR", "100,00 EUR", "232,74 DM", "195,58 DM", ""},
        {input("100", M::Net, 0.07, EUR), "Bruttobetrag", "EUR", "107,00 EUR", "195,58 DM", "209,27 DM", ""},
        {input("100", M::Gross, 0.099, EUR, true), "Nettobetrag", "EUR", "90,10 EUR", "195,58 DM", "176,22 DM", ""},
        {input("-119", M::Gross, 0.19, EUR), "Nettobetrag", "EUR", "-100,00 EUR", "-232,74 DM", "-195,58 DM", ""},
        {input("1234,56", M::Gross, 0, EUR), "Nettobetrag", "EUR", "1.234,56 EUR", "2.414,59 DM", "2.414,59 DM", ""},
        // Typed in marks: 119 DM are 60.84 EUR, whose net 51.126... EUR are
        // 99.99 DM back, one pfennig short of the 100.00 DM net.
        {input("119", M::Gross, 0.19, DM), "Nettobetrag", "DM", "100,00 DM", "60,84 EUR", "51,13 EUR",
         "0,01 DM Rundungsdifferenz"},
        // 10 DM of pure tax are 5.11 EUR, back 9.99 DM.
        {input("10", M::Tax, 0.19, DM), "Steuerbetrag", "DM", "10,00 DM", "5,11 EUR", "5,11 EUR",
         "0,01 DM Rundungsdifferenz"},
        // 195.58 DM are 100.00 EUR and back 195.58 DM: nothing to show.
        {input("195,58", M::Tax, 0.19, DM), "Steuerbetrag", "DM", "195,58 DM", "100,00 EUR", "100,00 EUR", ""},
        {input("-10", M::Tax, 0.19, DM), "Steuerbetrag", "DM", "-10,00 DM", "-5,11 EUR", "-5,11 EUR",
         "-0,01 DM Rundungsdifferenz"},
        // Nothing typed yet.
        {input("", M::Gross, 0.19, EUR), "Nettobetrag", "EUR", "???", "0,00 DM", "0,00 DM", ""},
        {input("  ", M::Net, 0.19, DM), "Bruttobetrag", "DM", "???", "0,00 EUR", "0,00 EUR", ""},
        // A full rate from the gross amount has no gross of a net amount.
        {input("50", M::Net, 1.0, EUR, true), "Bruttobetrag", "EUR", "???", "97,79 DM", "???", ""},
    };
    const CurrencyTable currencies({{DM, "DM", 1.95583, false}, {EUR, "EUR", 1, false}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.amountText.toStdString() << " mode " << int(c.in.mode) << " in "
                                        << c.in.entryCurrency);
        const AmountPreview p = amountPreview(c.in, currencies);
        EXPECT_EQ(p.lbText, QString::fromUtf8(c.lbText));
        EXPECT_EQ(p.lbBetragHint, p.lbText);
        EXPECT_EQ(p.label10, QString::fromUtf8(c.label10));
        EXPECT_EQ(p.lbBetrag, QString::fromUtf8(c.lbBetrag));
        EXPECT_EQ(p.betrag2, QString::fromUtf8(c.betrag2));
        EXPECT_EQ(p.lbBetrag2, QString::fromUtf8(c.lbBetrag2));
        EXPECT_EQ(p.lbDiffer, QString::fromUtf8(c.lbDiffer));
        EXPECT_EQ(p.lbDifferVisible, !p.lbDiffer.isEmpty());
        EXPECT_EQ(p.lbDifferHint, kDifferHint);
        EXPECT_TRUE(p.currenciesFound);
    }
}

// Without the other currency in GELD the preview still shows its numbers
// (counted 1:1) and says that a currency was not found.
TEST(AmountPreview, ReportsAMissingCurrency)
{
    const CurrencyTable currencies({{EUR, "EUR", 1, false}});
    const AmountPreview p = amountPreview(input("119", EntryMode::Gross, 0.19, EUR), currencies);
    EXPECT_FALSE(p.currenciesFound);
    EXPECT_EQ(p.lbBetrag, "100,00 EUR");
    EXPECT_EQ(p.betrag2, "119,00 ");
    EXPECT_EQ(p.lbBetrag2, "100,00 ");
}
