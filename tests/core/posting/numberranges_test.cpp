/*
 * Checks the upkeep of Belegnr ranges: appending the default range, listing all ranges and the
 * active prefixes, and storing or deleting a range. Refusals are reported through the fixture's ui
 * texts. The NumberRanges fixture sets the rows with setRanges, reads them back as
 * "Beleg|Nummer|DeAktiv" strings and finds a range's key with keyOf.
 */
#include "posting/documentnumbers.h"
#include "posting/numberranges.h"
#include "store/database.h"

#include "core/books/yearfixture.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

struct NumberRanges : YearFixture {
    QString J;

    void SetUp() override
    {
        YearFixture::SetUp();
        J = state.Jahrverzeichnis;
    }

    // Belegnr with these rows (Beleg, Nummer, DeAktiv) only.
    void setRanges(const QList<QVariantList>& rows)
    {
        Database db(J, Database::Mode::ExistingOnly);
        ASSERT_TRUE(db.exec("DELETE FROM Belegnr"));
        insertRows(J, "Belegnr", {"Beleg", "Nummer", "DeAktiv"}, rows);
    }

    QStringList ranges() { return rowsOf(J, "Belegnr", {"Beleg", "Nummer", "DeAktiv"}); }

    // Lowest Zaehler whose prefix, with NULL read as empty, equals beleg, so keyOf("") finds the
    // default range.
    qint64 keyOf(const QString& beleg)
    {
        Database db(J, Database::Mode::ExistingOnly);
        return db.scalar("SELECT Zaehler FROM Belegnr WHERE COALESCE(Beleg, '') = ? ORDER BY Zaehler", {beleg})
            .toLongLong();
    }
};

} // namespace

// ensureDefaultRange appends |0 only to an empty Belegnr, and a second call adds nothing. When the
// first row carries a prefix, defaultRangeKey returns 0, meaning there is no default range, and
// none is appended.
TEST_F(NumberRanges, DefaultRangeIsAppendedToAnEmptyTableOnly)
{
    Database db(J, Database::Mode::ExistingOnly);
    QString error;
    setRanges({});
    ASSERT_TRUE(ensureDefaultRange(db, &error)) << error.toStdString();
    EXPECT_EQ(ranges(), QStringList{"|0|"});
    ASSERT_TRUE(ensureDefaultRange(db, &error));
    EXPECT_EQ(ranges(), QStringList{"|0|"}) << "appended once";

    setRanges({{"RE", 4, 0}});
    ASSERT_TRUE(ensureDefaultRange(db, &error));
    EXPECT_EQ(ranges(), QStringList{"RE|4|0"});
    EXPECT_EQ(defaultRangeKey(db, &error), 0) << "the first range has a prefix: there is no default range";
}

TEST_F(NumberRanges, ThePostingWindowOffersTheActiveRangesInPrefixOrder)
{
    // GU is switched off and left out, while a NULL DeAktiv counts as active. The names come
    // sorted with the NULL and empty prefixes first. listNumberRanges keeps all five rows in
    // insert order, with GU third, and reads a NULL prefix as empty.
    setRanges({{"RE", 4, 0}, {QVariant(), 0, 0}, {"GU", 1, 1}, {"AB", 2, QVariant()}, {"", 9, 0}});
    Database db(J, Database::Mode::ExistingOnly);
    QString error;
    EXPECT_EQ(activeRangeNames(db, &error), (QStringList{"", "", "AB", "RE"}));
    const auto all = listNumberRanges(db, &error);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 5);
    EXPECT_EQ(all->at(2).beleg, "GU");
    EXPECT_EQ(all->at(2).nummer, 1);
    EXPECT_TRUE(all->at(2).deAktiv);
    EXPECT_EQ(all->at(1).beleg, "");
    EXPECT_EQ(error, "");
}

TEST_F(NumberRanges, StoringKeepsTheDefaultRangesEmptyPrefix)
{
    setRanges({{QVariant(), 7, 0}, {"RE", 4, 0}});
    Database db(J, Database::Mode::ExistingOnly);
    QString error;

    NumberRange added;
    added.beleg = "GU";
    // A new range gets its key written back into added.
    ASSERT_EQ(storeNumberRange(db, added, ui, &error), RangeEdit::Done) << error.toStdString();
    EXPECT_EQ(added.zaehler, keyOf("GU"));

    // Storing the default range forces its prefix back to empty: XY is dropped, while counter 9
    // and DeAktiv are kept.
    NumberRange def{keyOf(""), "XY", 9, true};
    ASSERT_EQ(storeNumberRange(db, def, ui, &error), RangeEdit::Done);
    EXPECT_EQ(def.beleg, "");

    NumberRange re{keyOf("RE"), "RG", 5, false};
    ASSERT_EQ(storeNumberRange(db, re, ui, &error), RangeEdit::Done);
    EXPECT_EQ(ranges(), (QStringList{"|9|1", "RG|5|0", "GU|0|0"}));

    // A 21-character prefix is refused with one ui text naming Beleg, and nothing is written. An
    // unknown key such as 4711 fails with an error text instead.
    NumberRange tooLong{keyOf("RG"), QString(21, 'X'), 5, false};
    EXPECT_EQ(storeNumberRange(db, tooLong, ui, &error), RangeEdit::Refused);
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].contains("Beleg")) << ui.texts()[0].toStdString();
    EXPECT_EQ(ranges(), (QStringList{"|9|1", "RG|5|0", "GU|0|0"}));

    NumberRange gone{4711, "ZZ", 0, false};
    EXPECT_EQ(storeNumberRange(db, gone, ui, &error), RangeEdit::Failed);
    EXPECT_FALSE(error.isEmpty());
}

// The editor shows RE at 4; a posting on another workstation advances it to
// 5 before the editor stores a change of DeAktiv: the counter is not set
// back to 4, the store is refused.
TEST_F(NumberRanges, StoringRefusesARangeAdvancedMeanwhile)
{
    setRanges({{QVariant(), 7, 0}, {"RE", 4, 0}});
    Database db(J, Database::Mode::ExistingOnly);
    QString error;
    // The row as the editor read it; passed last to storeNumberRange, it makes the store refuse
    // once the stored row no longer matches it.
    const NumberRange shown{keyOf("RE"), "RE", 4, false};
    NumberRange edited = shown;
    edited.deAktiv = true;
    // A second connection plays the other workstation.
    Database other(J, Database::Mode::ExistingOnly);
    ASSERT_EQ(advanceDocumentNumber(other, "RE5", "RE", &error), AdvanceResult::Advanced) << error.toStdString();
    EXPECT_EQ(storeNumberRange(db, edited, ui, &error, shown), RangeEdit::Refused);
    EXPECT_EQ(ui.texts(), QStringList{kRangeChangedMeanwhile});
    EXPECT_EQ(ranges(), (QStringList{"|7|0", "RE|5|0"}));

    const NumberRange now{keyOf("RE"), "RE", 5, false};
    edited.nummer = 5;
    EXPECT_EQ(storeNumberRange(db, edited, ui, &error, now), RangeEdit::Done) << error.toStdString();
    EXPECT_EQ(ranges(), (QStringList{"|7|0", "RE|5|1"}));
}

// Only the first row with an empty prefix is the default range, and deleting it is refused with a
// ui text; RE and a later empty-prefix row are deleted normally.
TEST_F(NumberRanges, TheDefaultRangeCannotBeDeleted)
{
    setRanges({{QVariant(), 7, 0}, {"RE", 4, 0}, {"", 1, 0}});
    Database db(J, Database::Mode::ExistingOnly);
    QString error;
    const qint64 first = keyOf("");
    EXPECT_EQ(deleteNumberRange(db, first, ui, &error), RangeEdit::Refused);
    EXPECT_EQ(ui.texts(), QStringList{"Diese Belegnummer ist nicht löschbar!"});

    EXPECT_EQ(deleteNumberRange(db, keyOf("RE"), ui, &error), RangeEdit::Done);
    // first + 2 is the third row's key, assuming setRanges gave the three rows consecutive keys.
    EXPECT_EQ(deleteNumberRange(db, first + 2, ui, &error), RangeEdit::Done)
        << "a later range with an empty prefix is not the default range";
    EXPECT_EQ(ranges(), QStringList{"|7|0"});
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_EQ(error, "");
}
