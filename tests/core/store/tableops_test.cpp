/*
 * Tests of table operations across data directories: copyTable and copyRecords move structure and
 * rows between directories while reporting to a RecordingProgress, and countRecords and
 * tableStructure inspect the result. deleteTable together with moveParadoxFiles drops a table and
 * moves a same-named Paradox file into kConvertedParadoxDir. Each test builds its own tables in a
 * TempDir, using createTables, insertRows or writeParadoxTable, before calling the operation. It
 * then checks the target, the source and the side files.
 */
#include "common/userquestions.h"
#include "support/datadir_helpers.h"
#include "store/database.h"
#include "store/tableops.h"
#include "fixtures/paradoxwriter.h"
#include "support/testenv.h"

#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;
using C = ParadoxColumn;

TEST(TableCopy, CopiesStructureAndRecordsIntoAnotherDirectory)
{
    TempDir root;
    const QString from = root.filePath(QStringLiteral("alt")), to = root.filePath(QStringLiteral("neu"));
    // The nocase index is declared here so that the copy can later be checked to keep it
    // case-insensitive.
    createTables(from, QStringLiteral("table MACRO\n field BuchNr autoinc\n field Buchungstext text(30)\n key BuchNr\n"
                                      " index B_Text Buchungstext nocase"));
    insertRows(from, QStringLiteral("MACRO"), {QStringLiteral("BuchNr"), QStringLiteral("Buchungstext")},
               {{3, QStringLiteral("Miete")}, {8, QStringLiteral("Strom")}});
    // A Paradox table of an old chart copies the same way.
    QString error;
    ASSERT_TRUE(writeParadoxTable(QDir(from).filePath(QStringLiteral("KONTEN.DB")),
                                  {{QStringLiteral("Kontonummer"), C::Long}, {QStringLiteral("Kontobezeichnung"), C::Alpha, 40}},
                                  {{1000, QStringLiteral("Kasse")}}, 1, &error))
        << error.toStdString();
    RecordingProgress progress;

    // Each table is copied under the same name. MACRO comes from a database table and KONTEN from
    // the Paradox file written above, and both go through the same call.
    for (const char* table : {"MACRO", "KONTEN"}) {
        const QString t = QString::fromLatin1(table);
        const CopyOutcome c = copyTable({from, t}, {to, t}, progress);
        EXPECT_TRUE(c.ok) << table << ": " << c.error.toStdString();
    }

    // rowsOf joins the listed fields of each row with '|', so this compares both values of each
    // copied row.
    EXPECT_EQ(rowsOf(to, QStringLiteral("MACRO"), {QStringLiteral("BuchNr"), QStringLiteral("Buchungstext")}),
              (QStringList{QStringLiteral("3|Miete"), QStringLiteral("8|Strom")}));
    EXPECT_EQ(rowsOf(to, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung")}),
              QStringList{QStringLiteral("1000|Kasse")});
    const auto macro = tableStructure({to, QStringLiteral("MACRO")});
    ASSERT_TRUE(macro);
    ASSERT_EQ(macro->indexes.size(), 1);
    EXPECT_TRUE(macro->indexes[0].caseInsensitive);
    EXPECT_EQ(tableStructure({to, QStringLiteral("KONTEN")})->primaryKey, QStringList{QStringLiteral("Kontonummer")});
    // The source stays as it was.
    EXPECT_EQ(countRecords({from, QStringLiteral("MACRO")}), 2);
    EXPECT_EQ(countRecords({from, QStringLiteral("KONTEN")}), 1);
    // A table that exists in neither form counts as -1, not 0.
    EXPECT_EQ(countRecords({from, QStringLiteral("FEHLT")}), -1);
    EXPECT_TRUE(progress.headlines.contains(QStringLiteral("Datenbankinhalt kopieren ....")));
}

TEST(TableCopy, FailsWithoutTouchingTheTargetWhenTheSourceIsMissing)
{
    TempDir root;
    createTables(root.path(), QStringLiteral("table T\n field A integer"));
    insertRows(root.path(), QStringLiteral("T"), {QStringLiteral("A")}, {{1}});
    RecordingProgress progress;

    // The source directory does not exist, while the target already holds one row, which must
    // survive the failed copy.
    const CopyOutcome c = copyRecords({root.filePath(QStringLiteral("nirgends")), QStringLiteral("T")}, {root.path(), QStringLiteral("T")},
                                      progress);
    EXPECT_FALSE(c.ok);
    EXPECT_FALSE(c.error.isEmpty());
    EXPECT_EQ(countRecords({root.path(), QStringLiteral("T")}), 1);
}

TEST(TableDelete, RemovesDatabaseTablesAndMovesParadoxFilesAside)
{
    TempDir root;
    createTables(root.path(), QStringLiteral("table STAPEL\n field A integer\ntable BLEIBT\n field A integer"));
    ASSERT_TRUE(writeParadoxTable(root.filePath(QStringLiteral("Stapel.db")), {{QStringLiteral("A"), C::Long}}, {{1}}));
    ScriptedQuestions ui;

    // The table name STAPEL matches the file Stapel.db although the case differs, and no question
    // is put to the user.
    EXPECT_TRUE(deleteTable({root.path(), QStringLiteral("STAPEL")}, ui));
    EXPECT_FALSE(tableExists({root.path(), QStringLiteral("STAPEL")}));
    EXPECT_TRUE(tableExists({root.path(), QStringLiteral("BLEIBT")}));
    EXPECT_TRUE(QFile::exists(QDir(root.path()).filePath(kConvertedParadoxDir + QStringLiteral("/Stapel.db"))));
    EXPECT_TRUE(ui.texts().isEmpty());

    // A second old table of the same name does not overwrite the first one kept.
    ASSERT_TRUE(writeParadoxTable(root.filePath(QStringLiteral("Stapel.db")), {{QStringLiteral("A"), C::Long}}, {{2}}));
    QString movedTo;
    // With a Stapel.db already kept in kConvertedParadoxDir, the new file goes into its
    // subdirectory 2, and that path is reported through movedTo.
    EXPECT_TRUE(moveParadoxFiles(root.path(), QStringLiteral("STAPEL"), nullptr, &movedTo));
    EXPECT_EQ(movedTo, QDir(root.path()).filePath(kConvertedParadoxDir + QStringLiteral("/2")));
}
