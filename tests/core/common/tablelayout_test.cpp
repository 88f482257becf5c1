/*
 * Checks that Schema::parse reads a layout text of tables, typed fields, a key and indexes. Tables
 * built from it with createTable must read back through readTableDef with the same fields, key and
 * indexes. Broken layouts must fail with an error text. splitCsvLine is checked for quoted
 * separators.
 */
#include "store/database.h"
#include "common/tablelayout.h"
#include "store/storedlayout.h"
#include "store/tablebuilder.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// Covers each field type, quoted names with a hyphen or a blank, a required text, a case-blind
// index, a unique index on two fields, and a key of two fields.
const char* kLayout = R"(
# two tables with every kind of field
table KONTO_T
  field Nr autoinc
  field "UST-POS" integer
  field "UST Automatik" logical
  field Name text(60) required
  field Saldo real
  field Datum date
  field Zeit datetime
  field Notiz memo
  key Nr
  index NameIdx Name nocase
  index Pos "UST-POS", Name unique

table ZWEI
  field A integer
  field B text(5)
  key A, B
)";

} // namespace

TEST(Schema, ParsesAndReadsBackTheSameStructure)
{
    QString error;
    auto schema = Schema::parse(QString::fromUtf8(kLayout), &error);
    ASSERT_TRUE(schema) << error.toStdString();
    ASSERT_EQ(schema->tables.size(), 2);

    test::TempDir dir;
    Database db(dir.path());
    for (const auto& t : schema->tables)
        ASSERT_TRUE(createTable(db, t, t.name, &error)) << error.toStdString();

    for (const auto& t : schema->tables) {
        // The table is looked up by its lower-case name, yet it must report its name as written in
        // the layout.
        auto live = readTableDef(db, t.name.toLower());
        ASSERT_TRUE(live);
        EXPECT_EQ(live->name, t.name);
        ASSERT_EQ(live->fields.size(), t.fields.size());
        for (int i = 0; i < t.fields.size(); ++i)
            EXPECT_TRUE(live->fields[i] == t.fields[i]) << t.fields[i].name.toStdString();
        EXPECT_EQ(live->primaryKey, t.primaryKey);
        ASSERT_EQ(live->indexes.size(), t.indexes.size());
        // Indexes may come back in any order, so each is searched for rather than compared by
        // position.
        for (const auto& ix : t.indexes)
            EXPECT_TRUE(std::any_of(live->indexes.begin(), live->indexes.end(), [&](const IndexDef& l) { return l == ix; }))
                << ix.name.toStdString();
    }
}

TEST(Schema, RejectsBrokenLayouts)
{
    // The last case shows that field names clash regardless of case.
    const char* cases[] = {
        "field A integer",                            // outside a table
        "table T\n  field A numberish",               // unknown type
        "table T\n  field A integer\n  key B",        // key names a missing field
        "table T\n  field A integer\n  index I B",    // index names a missing field
        "table T\n  field A integer\n  field a real", // same field twice
    };
    for (const char* c : cases) {
        QString error;
        EXPECT_FALSE(Schema::parse(QString::fromUtf8(c), &error)) << c;
        EXPECT_FALSE(error.isEmpty()) << c;
    }
}

TEST(Schema, CsvLinesKeepQuotedSeparators)
{
    // Semicolons separate fields, and quotes keep a semicolon inside one. A doubled quote stands
    // for one quote, and an empty field gives an empty string.
    EXPECT_EQ(splitCsvLine(QStringLiteral("1;\"a;b\";;\"x\"\"y\"")),
              (QStringList{QStringLiteral("1"), QStringLiteral("a;b"), QString(), QStringLiteral("x\"y")}));
}
