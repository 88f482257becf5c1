/*
 * Tests convertOldFormat, which takes a year kept in the older layout, moves the rows of its batch
 * table STAPEL into BUCHUNG, fills new columns of BUCHUNG, MACRO and OP, and drops the batch.
 * makeYear builds the year from text layouts through createTables and seeds rows in it. The batch
 * is written either as a Paradox STAPEL.DB file or as a database table, and the parameterised test
 * runs both forms. The failure test leaves OP out so that a later step fails, then checks that the
 * year was left as it was and that the user was told why.
 */
#include "common/userquestions.h"
#include "support/datadir_helpers.h"
#include "books/oldformat.h"
#include "store/tableref.h"
#include "fixtures/paradoxwriter.h"
#include "support/testenv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;
using C = ParadoxColumn;

namespace {

// Has no table line of its own; makeYear puts "table BUCHUNG" and "table MACRO" before it, so both
// tables share it.
const char* kPostingLayout = R"(
  field BuchNr autoinc
  field Buchungsnummer text(20)
  field BuchungsnummerSort text(50)
  field Datum date
  field Brutto real
  field Art integer
  key BuchNr
)";

const char* kOpenItemLayout = R"(
table OP
  field Nummer autoinc
  field Betrag real
  field Offen real
  field Bezahlt real
  field Termin2 date
  field Termin3 date
  field Stapelnummer integer
  field Dialognummer integer
  field Abgeschlossen integer
  key Nummer
)";

// The columns filled by makeYear and writeBatchAsTable, in the order of each kBatch row.
const QStringList kPostingFields = {QStringLiteral("BuchNr"), QStringLiteral("Buchungsnummer"), QStringLiteral("Datum"),
                                    QStringLiteral("Brutto")};

// Without open items the OP table is not created, which makes the conversion fail at its OP step.
void makeYear(const QString& dir, bool withOpenItems = true)
{
    createTables(dir, QStringLiteral("table BUCHUNG") + QString::fromUtf8(kPostingLayout) + QStringLiteral("table MACRO")
                          + QString::fromUtf8(kPostingLayout) + (withOpenItems ? QString::fromUtf8(kOpenItemLayout) : QString()));
    // Sort keys come out as ten characters padded with zeros on the left: "17" becomes
    // "0000000017", the longer number keeps only its last ten characters "3456789012", and "Miete"
    // becomes "00000Miete".
    insertRows(dir, QStringLiteral("BUCHUNG"), kPostingFields,
               {{1, QStringLiteral("17"), QStringLiteral("2009-01-05"), 10.0},
                {2, QStringLiteral("ER-123456789012"), QStringLiteral("2009-01-06"), 20.0}});
    insertRows(dir, QStringLiteral("MACRO"), {QStringLiteral("Buchungsnummer")}, {{QStringLiteral("Miete")}});
    // After conversion this item reads Offen 119 and Bezahlt 0, Termin3 takes the Termin2 date,
    // both batch numbers are empty and Abgeschlossen is 0.
    if (withOpenItems)
        insertRows(dir, QStringLiteral("OP"),
                   {QStringLiteral("Betrag"), QStringLiteral("Offen"), QStringLiteral("Bezahlt"), QStringLiteral("Termin2"),
                    QStringLiteral("Stapelnummer"), QStringLiteral("Dialognummer"), QStringLiteral("Abgeschlossen")},
                   {{119.0, 19.0, 100.0, QStringLiteral("2009-02-01"), 3, 4, 100}});
}

// The second row has an empty Buchungsnummer; Brutto 1.005 reads back as 1.01 in BUCHUNG.
const QList<QVariantList> kBatch = {{7, QStringLiteral("5"), QDate(2009, 3, 1), 1.005},
                                    {9, {}, QDate(2009, 3, 2), 2.5}};

void writeBatchAsParadox(const QString& dir)
{
    QString error;
    ASSERT_TRUE(writeParadoxTable(QDir(dir).filePath(QStringLiteral("STAPEL.DB")),
                                  {{QStringLiteral("BuchNr"), C::AutoInc}, {QStringLiteral("Buchungsnummer"), C::Alpha, 20},
                                   {QStringLiteral("Datum"), C::Date}, {QStringLiteral("Brutto"), C::Currency}},
                                  kBatch, 1, &error))
        << error.toStdString();
}

// Writes the same rows as a database table, with each date turned into ISO text.
void writeBatchAsTable(const QString& dir)
{
    createTables(dir, QStringLiteral("table STAPEL") + QString::fromUtf8(kPostingLayout));
    QList<QVariantList> rows;
    for (const auto& r : kBatch)
        rows.append({r[0], r[1], r[2].toDate().toString(Qt::ISODate), r[3]});
    insertRows(dir, QStringLiteral("STAPEL"), kPostingFields, rows);
}

} // namespace

class OldFormat : public ::testing::TestWithParam<bool> {};

TEST_P(OldFormat, MovesTheBatchIntoThePostingsAndDropsIt)
{
    const bool paradox = GetParam();
    TempDir dir;
    makeYear(dir.path());
    if (paradox)
        writeBatchAsParadox(dir.path());
    else
        writeBatchAsTable(dir.path());
    // Both forms of the batch must be found before the conversion.
    ASSERT_TRUE(holdsOldBatchTable(dir.path()));
    ScriptedQuestions ui;
    RecordingProgress progress;

    ASSERT_TRUE(convertOldFormat(dir.path(), ui, progress)) << ui.texts().join(QLatin1Char('/')).toStdString();

    // Batch rows are appended after the two postings with BuchNr 3 and 4 and Art 0, while the
    // existing postings get Art 1; the empty number gets a key of ten zeros.
    EXPECT_EQ(rowsOf(dir.path(), QStringLiteral("BUCHUNG"),
                     {QStringLiteral("BuchNr"), QStringLiteral("Buchungsnummer"), QStringLiteral("BuchungsnummerSort"),
                      QStringLiteral("Datum"), QStringLiteral("Brutto"), QStringLiteral("Art")}),
              (QStringList{QStringLiteral("1|17|0000000017|2009-01-05|10|1"),
                           QStringLiteral("2|ER-123456789012|3456789012|2009-01-06|20|1"),
                           QStringLiteral("3|5|0000000005|2009-03-01|1.01|0"), QStringLiteral("4||0000000000|2009-03-02|2.5|0")}));
    EXPECT_EQ(rowsOf(dir.path(), QStringLiteral("OP"),
                     {QStringLiteral("Offen"), QStringLiteral("Bezahlt"), QStringLiteral("Termin3"), QStringLiteral("Stapelnummer"),
                      QStringLiteral("Dialognummer"), QStringLiteral("Abgeschlossen")}),
              QStringList{QStringLiteral("119|0|2009-02-01|||0")});
    EXPECT_EQ(rowsOf(dir.path(), QStringLiteral("MACRO"), {QStringLiteral("BuchungsnummerSort"), QStringLiteral("Art")}),
              QStringList{QStringLiteral("00000Miete|0")});
    EXPECT_FALSE(holdsOldBatchTable(dir.path()));
    // The Paradox file is moved into kConvertedParadoxDir, so it exists there only when the batch
    // was a file.
    EXPECT_EQ(QFile::exists(QDir(dir.path()).filePath(kConvertedParadoxDir + QStringLiteral("/STAPEL.DB"))), paradox);
    // The headlines give the order of the steps; converting the OPs is the third.
    EXPECT_EQ(progress.headlines,
              (QStringList{QStringLiteral("Dialogbuchung konvertieren"), QStringLiteral("Stapelbuchung konvertieren"),
                           QStringLiteral("OPs konvertieren"), QStringLiteral("Stapel löschen"),
                           QStringLiteral("Macrobuchungen konvertieren"), QStringLiteral("fertig")}));
    // A successful conversion asks the user nothing.
    EXPECT_TRUE(ui.texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Batch, OldFormat, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ParadoxFile" : "DatabaseTable"; });

TEST(OldFormatFailure, LeavesTheYearAsItWasAndSaysWhy)
{
    TempDir dir;
    makeYear(dir.path(), false); // no open-item table: the third step fails
    writeBatchAsParadox(dir.path());
    ScriptedQuestions ui;
    RecordingProgress progress;

    EXPECT_FALSE(convertOldFormat(dir.path(), ui, progress));

    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().first().startsWith(QStringLiteral("ACHTUNG: Fehler bei der Versionsumstellung :\n")));
    // Art is still empty in both postings, so nothing done by the steps before the failure was
    // kept.
    EXPECT_EQ(rowsOf(dir.path(), QStringLiteral("BUCHUNG"), {QStringLiteral("Art")}), (QStringList{QString(), QString()}));
    // The batch is still a Paradox file in the year directory.
    EXPECT_TRUE(locateTable({dir.path(), QStringLiteral("STAPEL")}) == TableLocation::Paradox);
}
