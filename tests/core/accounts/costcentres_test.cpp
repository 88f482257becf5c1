/*
 * Checks storing, listing and deleting cost centres and cost units on a year database. SetUp
 * stores two cost centres and one cost unit through storeCostCentre, passing a ScriptedQuestions
 * object whose texts() the tests read to see which messages were shown. StoreTest makes one store
 * attempt per case against that seed, then compares the outcome, the Kostenstelle row count and
 * the messages shown.
 */
#include "accounts/costcentres.h"
#include "common/userquestions.h"
#include "yeardatabase.h"

namespace kx {
namespace {

struct CostCentresTest : test::YearDatabase {
    ScriptedQuestions ui;

    void SetUp() override
    {
        test::YearDatabase::SetUp();
        // An empty stored number means a new record. The active flag is left empty for 100 and set
        // false for 200, which the Aktiv test below relies on.
        ASSERT_EQ(storeCostCentre(*db, CostKind::CostCentre, {}, {"100", "Vertrieb", {}}, ui), CostCentreStore::Stored);
        ASSERT_EQ(storeCostCentre(*db, CostKind::CostCentre, {}, {"200", "Einkauf", false}, ui), CostCentreStore::Stored);
        ASSERT_EQ(storeCostCentre(*db, CostKind::CostUnit, {}, {"K1", "Auftrag Meier", {}}, ui), CostCentreStore::Stored);
    }

    QStringList numbers(CostKind kind, CostCentreOrder order = CostCentreOrder::Nummer)
    {
        QStringList list;
        for (const CostCentre& c : listCostCentres(*db, kind, order))
            list.append(c.nummer);
        return list;
    }
};

TEST_F(CostCentresTest, EachKindListsOnlyItsOwnRecordsInTheChosenOrder)
{
    EXPECT_EQ(numbers(CostKind::CostCentre), (QStringList{"100", "200"}));
    EXPECT_EQ(numbers(CostKind::CostUnit), QStringList{"K1"});
    // Name order puts Einkauf before Vertrieb, so 200 comes first.
    EXPECT_EQ(numbers(CostKind::CostCentre, CostCentreOrder::Kostenstelle), (QStringList{"200", "100"}));
    EXPECT_EQ(count("SELECT Art FROM Kostenstelle WHERE Nummer = 'K1'"), 1);
}

// 100 was stored with the flag left empty and 200 with false, so Aktiv must read 1 and 0.
TEST_F(CostCentresTest, AnEmptyActiveFlagIsStoredAsTrue)
{
    EXPECT_EQ(count("SELECT Aktiv FROM Kostenstelle WHERE Nummer = '100'"), 1);
    EXPECT_EQ(count("SELECT Aktiv FROM Kostenstelle WHERE Nummer = '200'"), 0);
}

// One store attempt against the three seeded records.
struct StoreCase {
    const char* what;
    CostKind kind;
    QString storedNummer; // empty: a new record
    CostCentre record;
    CostCentreStore outcome;
    int records; // in the table afterwards
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.what; }

// Inheriting CostCentresTest gives every parameter case a fresh copy of the seeded records.
struct StoreTest : CostCentresTest, ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreTest, StoresRefusesOrDropsAndOnlyARefusalSpeaks)
{
    const StoreCase& c = GetParam();
    const QList<CostCentre> before = listCostCentres(*db, CostKind::CostCentre, CostCentreOrder::Nummer);
    EXPECT_EQ(storeCostCentre(*db, c.kind, c.storedNummer, c.record, ui), c.outcome);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Kostenstelle"), c.records);
    // A refusal shows exactly one message, and no row carries the refused record's name. Every
    // other outcome, Cancelled included, shows nothing.
    if (c.outcome == CostCentreStore::Refused) {
        EXPECT_EQ(ui.texts(), QStringList{kCostCentreNumberTaken});
        EXPECT_EQ(listCostCentres(*db, CostKind::CostCentre, CostCentreOrder::Nummer).size(), before.size());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Kostenstelle WHERE Kostenstelle = ?", {c.record.kostenstelle}), 0)
            << "nothing of the refused record was stored";
    } else {
        EXPECT_TRUE(ui.texts().isEmpty());
    }
}

// Renumbering changes a record in place, so the count stays 3. "K1" is refused for a cost centre,
// so a number must be free across both kinds.
INSTANTIATE_TEST_SUITE_P(
    CostCentres, StoreTest,
    ::testing::Values(
        StoreCase{"new", CostKind::CostCentre, {}, {"300", "Lager", {}}, CostCentreStore::Stored, 4},
        StoreCase{"blank number", CostKind::CostCentre, {}, {"  ", "Lager", {}}, CostCentreStore::Cancelled, 3},
        StoreCase{"taken in its kind", CostKind::CostCentre, {}, {"100", "Zweitvertrieb", {}}, CostCentreStore::Refused, 3},
        StoreCase{"taken by a cost unit", CostKind::CostCentre, {}, {"K1", "Kopie", {}}, CostCentreStore::Refused, 3},
        StoreCase{"changed keeping its number", CostKind::CostCentre, "100", {"100", "Verkauf", {}}, CostCentreStore::Stored, 3},
        StoreCase{"renumbered to a free number", CostKind::CostCentre, "100", {"110", "Verkauf", {}}, CostCentreStore::Stored, 3},
        StoreCase{"renumbered onto another", CostKind::CostCentre, "100", {"200", "Verkaufsraum", {}}, CostCentreStore::Refused, 3},
        StoreCase{"changed to blank", CostKind::CostCentre, "100", {"", "Verkauf", {}}, CostCentreStore::Cancelled, 3}));

TEST_F(CostCentresTest, DeletingRemovesOnlyThatNumber)
{
    EXPECT_TRUE(deleteCostCentre(*db, "100"));
    EXPECT_EQ(numbers(CostKind::CostCentre), QStringList{"200"});
    EXPECT_EQ(numbers(CostKind::CostUnit), QStringList{"K1"});
}

// The command line's delete by number: a number no record has is told
// apart from a delete, and nothing else goes.
TEST_F(CostCentresTest, DeleteByNumberTellsAMissingNumber)
{
    QString error;
    EXPECT_EQ(deleteCostCentreNamed(*db, "999", &error), CostCentreDelete::Missing) << error.toStdString();
    EXPECT_EQ(deleteCostCentreNamed(*db, "K1", &error), CostCentreDelete::Deleted) << error.toStdString();
    // Deleting K1 a second time reports Missing, which proves the first call removed it.
    EXPECT_EQ(deleteCostCentreNamed(*db, "K1", &error), CostCentreDelete::Missing);
    EXPECT_EQ(numbers(CostKind::CostCentre), (QStringList{"100", "200"}));
    EXPECT_EQ(numbers(CostKind::CostUnit), QStringList());
}

// Only the Kostenstelle column sorts by name. Any other column or unknown name falls back to
// Nummer, and an order's name reads back as the same order.
TEST(CostCentreOrder, ByNameOnlyForTheNameColumn)
{
    EXPECT_EQ(costCentreOrderForColumn("Kostenstelle"), CostCentreOrder::Kostenstelle);
    EXPECT_EQ(costCentreOrderForColumn("Nummer"), CostCentreOrder::Nummer);
    EXPECT_EQ(costCentreOrderForColumn("Aktiv"), CostCentreOrder::Nummer);
    EXPECT_EQ(costCentreOrderFromName(costCentreOrderName(CostCentreOrder::Kostenstelle)), CostCentreOrder::Kostenstelle);
    EXPECT_EQ(costCentreOrderFromName("Unsinn"), CostCentreOrder::Nummer);
}

} // namespace
} // namespace kx
