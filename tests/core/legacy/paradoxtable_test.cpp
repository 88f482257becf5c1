/*
 * Checks ParadoxTable against files written by writeParadoxTable. It covers the field list the
 * table reports, the FieldType each column kind maps to, the primary key, and each value of two
 * records, the second left mostly empty. A file that is no table, or does not exist, must leave it
 * closed with an error text. findParadoxTable and listParadoxTables must find ".db" files in any
 * letter case while leaving out "kontorix.db".
 */
#include "legacy/paradoxtable.h"
#include "fixtures/paradoxwriter.h"
#include "support/testenv.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;
using C = ParadoxColumn;

TEST(ParadoxTable, ReadsEveryFieldKindBack)
{
    TempDir dir;
    const QString file = dir.filePath(QStringLiteral("BUCHUNG.DB"));
    // There is one column of each kind, with sizes for the text and memo columns and a name with
    // umlauts to check how names are decoded.
    const QList<C> columns = {{QStringLiteral("BuchNr"), C::AutoInc},          {QStringLiteral("Buchungstext"), C::Alpha, 30},
                              {QStringLiteral("Brutto"), C::Currency},         {QStringLiteral("Datum"), C::Date},
                              {QStringLiteral("Soll"), C::Long},               {QStringLiteral("MwSt"), C::Short},
                              {QStringLiteral("Gebucht"), C::Logical},         {QStringLiteral("IUpdate"), C::Timestamp},
                              {QStringLiteral("Größe"), C::Number},           {QStringLiteral("Bemerkung"), C::Memo, 40}};
    const QDateTime stamp(QDate(2009, 12, 31), QTime(23, 59, 58));
    QString error;
    // The first row uses a leap day, a negative number and non-ASCII text. The second sets only
    // the counter and a false flag, so the empty cells can be checked for null.
    ASSERT_TRUE(writeParadoxTable(file, columns,
                                  {{1, QStringLiteral("Büromaterial für Müller"), 119.0, QDate(2024, 2, 29), 4930, 2, true,
                                    stamp, -1.5, QStringLiteral("Zahlung über Bank")},
                                   {5, {}, {}, {}, {}, {}, false, {}, {}, {}}},
                                  1, &error))
        << error.toStdString();

    ParadoxTable t(file);
    ASSERT_TRUE(t.isOpen()) << t.error().toStdString();
    const TableDef& def = t.structure();
    ASSERT_EQ(def.fields.size(), columns.size());
    // The ninth field keeps its umlauts.
    EXPECT_EQ(def.fields[8].name, QStringLiteral("Größe"));
    EXPECT_EQ(def.fields[0].type, FieldType::AutoNumber);
    EXPECT_EQ(def.fields[1].type, FieldType::Text);
    EXPECT_EQ(def.fields[1].size, 30);
    EXPECT_EQ(def.fields[2].type, FieldType::Real);
    EXPECT_EQ(def.fields[3].type, FieldType::Date);
    EXPECT_EQ(def.fields[6].type, FieldType::Logical);
    // Only the first column forms the key.
    EXPECT_EQ(def.primaryKey, QStringList{QStringLiteral("BuchNr")});
    ASSERT_EQ(t.recordCount(), 2);

    const auto first = t.record(0);
    ASSERT_TRUE(first);
    // Values come back as variants in column order, and counters, longs and shorts are read as
    // integers.
    EXPECT_EQ((*first)[0].toLongLong(), 1);
    EXPECT_EQ((*first)[1].toString(), QStringLiteral("Büromaterial für Müller"));
    EXPECT_DOUBLE_EQ((*first)[2].toDouble(), 119.0);
    EXPECT_EQ((*first)[3].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ((*first)[4].toLongLong(), 4930);
    EXPECT_EQ((*first)[5].toLongLong(), 2);
    EXPECT_TRUE((*first)[6].toBool());
    // The timestamp comes back exact to the second.
    EXPECT_EQ((*first)[7].toDateTime(), stamp);
    EXPECT_DOUBLE_EQ((*first)[8].toDouble(), -1.5);
    EXPECT_EQ(def.fields[9].type, FieldType::Memo);
    EXPECT_EQ((*first)[9].toString(), QStringLiteral("Zahlung über Bank"));

    const auto second = t.record(1);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[0].toLongLong(), 5);
    // Empty text, date and number cells read as null values, not as empty text or zero.
    EXPECT_TRUE((*second)[1].isNull());
    EXPECT_TRUE((*second)[3].isNull());
    EXPECT_TRUE((*second)[4].isNull());
    // A false flag reads back as false.
    EXPECT_FALSE((*second)[6].toBool());
    EXPECT_TRUE((*second)[9].isNull());
}

TEST(ParadoxTable, RefusesWhatIsNoParadoxTable)
{
    TempDir dir;
    const QString garbage = dir.filePath(QStringLiteral("KONTEN.DB"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keine Tabelle");
    f.close();

    // A file holding a few bytes of text and a file that does not exist must both fail, each with
    // an error text.
    for (const QString& file : {garbage, dir.filePath(QStringLiteral("FEHLT.DB"))}) {
        ParadoxTable t(file);
        EXPECT_FALSE(t.isOpen()) << file.toStdString();
        EXPECT_FALSE(t.error().isEmpty()) << file.toStdString();
    }
}

TEST(ParadoxTable, FindsTablesInAnyCaseButNotTheDatabaseFile)
{
    TempDir dir;
    // Empty files are enough, since only the names are searched.
    for (const char* name : {"Buchung.db", "KONTEN.DB", "kontorix.db", "notiz.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(findParadoxTable(dir.path(), QStringLiteral("BUCHUNG")), dir.filePath(QStringLiteral("Buchung.db")));
    // "kontorix.db" is not found even though it exists.
    EXPECT_TRUE(findParadoxTable(dir.path(), QStringLiteral("KONTORIX")).isEmpty());
    // The list holds names without extension in their case on disk, and leaves out both
    // "kontorix.db" and "notiz.txt".
    EXPECT_EQ(listParadoxTables(dir.path()), (QStringList{QStringLiteral("Buchung"), QStringLiteral("KONTEN")}));
}
