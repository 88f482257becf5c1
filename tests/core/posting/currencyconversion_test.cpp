#include "posting/currencyconversion.h"
#include "store/database.h"
#include "support/testenv.h"

#include "support/datadir_helpers.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

QString show(Amount a)
{
    return fixedDecimalsText(a, Amount::places);
}

QString show(double v)
{
    return show(Amount::fromDouble(v));
}

enum : int { DM = 1, EUR = 2, USD = 3, GBP = 4, CHF = 5, Missing = 9 };

// Marks (units per euro), the euro, dollars (units per euro), pounds (euros
// per pound: Teiler), francs without a factor.
CurrencyTable sampleCurrencies()
{
    return CurrencyTable({{DM, "DM", 1.95583, false},
                          {EUR, "EUR", 1, false},
                          {USD, "USD", 1.1, false},
                          {GBP, "GBP", 1.17, true},
                          {CHF, "CHF", 0, false}});
}

} // namespace

TEST(CurrencyConversion, ConvertsToFromAndThroughTheEuro)
{
    struct Case {
        int from, to;
        double amount;
        double result, factor;
        const char *fromShort, *toShort;
        bool found;
    };
    const Case cases[] = {
        {DM, DM, 100.123456, 100.123456, 1, "DM", "DM", true},       // unchanged
        {DM, EUR, 100, 51.12919, 1.95583, "DM", "EUR", true},        // ÷ factor, 5 places
        {GBP, EUR, 100, 117, 1.17, "GBP", "EUR", true},             // Teiler: × factor
        {EUR, DM, 100, 195.583, 1.95583, "EUR", "DM", true},         // × factor
        {EUR, GBP, 100, 85.47009, 1.17, "EUR", "GBP", true},         // Teiler: ÷ factor
        {EUR, DM, -0.01, -0.01956, 1.95583, "EUR", "DM", true},      // -0.0195583
        {DM, USD, 100, 56.242, 1.95583, "DM", "USD", true},          // 51.12919 · 1.1, 3 places
        {DM, GBP, 100, 43.700, 1.95583, "DM", "GBP", true},          // 51.12919 / 1.17
        {GBP, DM, 100, 228.832, 1.17, "GBP", "DM", true},            // 117 · 1.95583
        {USD, DM, -110, -195.583, 1.1, "USD", "DM", true},
        // A currency that is not there, or has no factor, counts as 1.
        {Missing, EUR, 100, 100, 1, "", "EUR", false},
        {EUR, Missing, 12.345678, 12.34568, 1, "EUR", "", false},
        {CHF, DM, 10, 19.558, 1, "CHF", "DM", false},
        {DM, CHF, 100, 51.129, 1.95583, "DM", "CHF", false},
        {Missing, Missing, 5, 5, 1, "", "", false},
    };
    const CurrencyTable table = sampleCurrencies();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << ": " << c.amount);
        const Conversion r = convertCurrency(table, EUR, c.from, c.to, Amount::fromDouble(c.amount));
        EXPECT_EQ(show(r.amount), show(c.result));
        EXPECT_EQ(r.factor, c.factor);
        EXPECT_EQ(r.fromShort, QString::fromLatin1(c.fromShort));
        EXPECT_EQ(r.toShort, QString::fromLatin1(c.toShort));
        EXPECT_EQ(r.found, c.found);
    }
}

// 43.39 marks are 22.1849547... euros: the 5th place is rounded from the
// exact quotient (22.18495), not from a 6-place neighbour (22.184955 would
// give 22.18496).
TEST(CurrencyConversion, RoundsTheExactQuotient)
{
    const CurrencyTable table = sampleCurrencies();
    EXPECT_EQ(show(convertCurrency(table, EUR, DM, EUR, Amount::fromDouble(43.39)).amount), show(22.18495));
    // Euros to marks and back are not the same amount: the reason the
    // posting window shows a rounding difference.
    const Amount back = convertCurrency(table, EUR, DM, EUR, Amount::fromDouble(195.58)).amount;
    EXPECT_EQ(show(back), show(99.99847));
}

TEST(CurrencyConversion, ForeignEntryConvertsIntoTheBookCurrency)
{
    struct Case {
        int entry, book;
        const char* typed;
        double amount;
        double shown;
        qint64 geld;
        std::optional<double> faktor;
        bool found;
    };
    const Case cases[] = {
        {0, EUR, "12,50", 12.5, 12.5, 0, std::nullopt, true},        // the usual case: nothing to do
        {EUR, EUR, " 1.234,56 ", 1234.56, 1234.56, 0, std::nullopt, true},
        {DM, EUR, "100", 51.12919, 51.13, DM, 1.95583, true},
        {DM, EUR, "-1.000,00", -511.29188, -511.29, DM, 1.95583, true}, // a reversal in marks
        {EUR, DM, "100", 195.583, 195.58, EUR, 1.95583, true},        // a year kept in marks
        {USD, DM, "110", 195.583, 195.58, USD, 1.1, true},            // through the euro
        {DM, EUR, "0,01", 0.00511, 0.01, DM, 1.95583, true},          // shown halves away from zero
        {Missing, EUR, "7", 7, 7, Missing, 1, false},
        {DM, EUR, "abc", 0, 0, DM, 1.95583, true},                    // unreadable reads as 0
    };
    const CurrencyTable table = sampleCurrencies();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " in " << c.book << ": " << c.typed);
        const ForeignEntry e =
            foreignCurrencyEntry(table, EUR, c.entry, c.book, Amount::fromText(QString::fromUtf8(c.typed)));
        EXPECT_EQ(show(e.amount), show(c.amount));
        EXPECT_EQ(e.shown, Amount::fromDouble(c.shown));
        EXPECT_EQ(e.geld, c.geld);
        EXPECT_EQ(e.faktor, c.faktor);
        EXPECT_EQ(e.found, c.found);
    }
}

TEST(CurrencyConversion, ReadsGeldOfTheCompanyDirectory)
{
    TempDir dir;
    QFile layout(sourcePath(QStringLiteral("install/schema/start_mandant/GELD.schema")));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    createTables(dir.path(), QString::fromUtf8(layout.readAll()));
    insertRows(dir.path(), "GELD", {"Zaehler", "Bezeichnung", "Kurzbezeichnung", "Faktor", "Teiler"},
               {{GBP, "Pfund", "GBP", 1.17, 1},
                {DM, "Deutsche Mark", "DM", 1.95583, 0},
                {EUR, "Euro", "EUR", 1.0, QVariant()},
                {CHF, "Franken", "CHF", QVariant(), QVariant()}});

    Database m(dir.path(), Database::Mode::ExistingOnly);
    const std::optional<CurrencyTable> table = readCurrencyTable(m);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows().size(), 4);
    EXPECT_EQ(table->rows().first().zaehler, DM);
    ASSERT_TRUE(table->find(GBP));
    EXPECT_TRUE(table->find(GBP)->teiler);
    EXPECT_EQ(table->find(GBP)->faktor, 1.17);
    EXPECT_FALSE(table->find(EUR)->teiler);
    EXPECT_EQ(table->find(CHF)->faktor, 0); // no factor: not usable
    EXPECT_EQ(table->find(Missing), nullptr);

    EXPECT_EQ(show(convertCurrency(*table, EUR, GBP, DM, Amount::fromDouble(100)).amount), show(228.832));
    EXPECT_FALSE(convertCurrency(*table, EUR, CHF, EUR, Amount::fromDouble(1)).found);

    // A directory without GELD: nothing, and the connection says why.
    TempDir empty;
    Database bare(empty.path());
    EXPECT_FALSE(readCurrencyTable(bare));
    EXPECT_TRUE(bare.failed());
    EXPECT_FALSE(bare.lastError().isEmpty());
}
