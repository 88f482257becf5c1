/*
 * Tests the checks that bring data directories in line with the template databases. These cover
 * the check on opening, the full reorganisation after two confirmations, the full check, the index
 * check, table repair and the quick check against the installed templates. Installation builds
 * test templates for the program, company and year levels, each marked 5.02, and creates empty
 * program, company and year directories under one temporary root. Tests then inspect the tables,
 * rows and structure markers left behind, together with the progress captions and actions and the
 * questions asked. The last test uses the shipped templates from shareDir instead of the test
 * ones.
 */
#include "common/userquestions.h"
#include "support/datadir_helpers.h"
#include "store/storedlayout.h"
#include "books/checkruns.h"
#include "store/database.h"
#include "common/tablelayout.h"
#include "store/tablerepair.h"
#include "store/versionmarker.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

const char* kProgramLayout = "table MANDANT\n field Mandant integer\n field Firma1 text(60)\n key Mandant";
const char* kCompanyLayout = "table BU_JAHR\n field Buchungsjahr integer\n field Status integer\n key Buchungsjahr";
// Year layout; B_Datum indexes Art before Datum, an order the index test reverses in its damaged
// copy.
const char* kYearLayout = R"(
table BUCHUNG
  field BuchNr autoinc
  field Buchungsnummer text(20)
  field BuchungsnummerSort text(50)
  field Datum date
  field Art integer
  key BuchNr
  index B_Datum Art, Datum
table MACRO
  field BuchNr autoinc
  field Buchungsnummer text(20)
  field BuchungsnummerSort text(50)
  field Art integer
  key BuchNr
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
table KONTEN
  field Kontonummer integer
  field Kontobezeichnung text(40)
  key Kontonummer
)";

struct Installation {
    TempDir root;
    // Program, company and year directories nested in that order, plus the template root.
    CheckDirectories dirs{root.filePath(QStringLiteral("P")), root.filePath(QStringLiteral("P/MAN1")),
                          root.filePath(QStringLiteral("P/MAN1/2009")), root.filePath(QStringLiteral("share"))};

    Installation()
    {
        const QDir share(dirs.templates);
        createTables(share.filePath(QStringLiteral("MAN_ST")), QString::fromUtf8(kProgramLayout));
        createTables(share.filePath(QStringLiteral("start_mandant")), QString::fromUtf8(kCompanyLayout));
        createTables(share.filePath(QStringLiteral("start_jahr")), QString::fromUtf8(kYearLayout));
        // The year template holds one account, 1000, which a new year directory should receive.
        insertRows(share.filePath(QStringLiteral("start_jahr")), QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer")}, {{1000}});
        // Every template level carries structure version 5.02.
        for (const char* level : {"MAN_ST", "start_mandant", "start_jahr"})
            writeMarker(share.filePath(QString::fromLatin1(level)), 5.02);
        // Targets start as empty directories with no database.
        for (const QString& d : {dirs.program, dirs.company, dirs.year})
            QDir().mkpath(d);
    }

    QString yearTemplates() const { return QDir(dirs.templates).filePath(QStringLiteral("start_jahr")); }
};

// A directory counts as marked when a structure version can be read from it.
bool hasMarker(const QString& dir)
{
    return readStructureVersion(dir).has_value();
}

// Warning shown before a full check.
const QString kCheckWarning = QStringLiteral("WICHTIG: Die Datenbanken werden überprüft!\n"
                                             "Bitte veranlassen Sie alle Netzwerkteilnehmer das Programm zu\n"
                                             "verlassen bzw. nicht zu Starten bis die Prüfung beendet ist!");

} // namespace

TEST(CheckOnOpening, NewDirectoriesGetEveryTableTheirRecordsAndMarkers)
{
    Installation inst;
    ScriptedQuestions ui;
    RecordingProgress progress;

    // Empty directories are built from the templates and end up current.
    EXPECT_EQ(checkOnOpening(inst.dirs, ui, progress), CheckResult::UpToDate);

    EXPECT_EQ(tablesOf(inst.dirs.program), QStringList{QStringLiteral("MANDANT")});
    EXPECT_EQ(tablesOf(inst.dirs.company), QStringList{QStringLiteral("BU_JAHR")});
    EXPECT_EQ(tablesOf(inst.dirs.year).size(), 4);
    EXPECT_EQ(rowsOf(inst.dirs.year, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer")}), QStringList{QStringLiteral("1000")});
    for (const QString& d : {inst.dirs.program, inst.dirs.company, inst.dirs.year})
        EXPECT_TRUE(hasMarker(d)) << d.toStdString();
    // A fresh setup shows no message at all.
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST(CheckOnOpening, OldDataSetGetsTheFullCheckAndLosesItsBatchTable)
{
    Installation inst;
    // An unmarked year with a batch table STAPEL, as older data sets had.
    createTables(inst.dirs.year, QStringLiteral("table BUCHUNG\n field BuchNr autoinc\n field Buchungsnummer text(20)\n key BuchNr\n"
                                                 "table STAPEL\n field BuchNr autoinc\n field Buchungsnummer text(20)\n key BuchNr\n"
                                                 "table KONTEN\n field Kontonummer integer\n key Kontonummer"));
    insertRows(inst.dirs.year, QStringLiteral("BUCHUNG"), {QStringLiteral("Buchungsnummer")}, {{QStringLiteral("D1")}});
    insertRows(inst.dirs.year, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer")}, {{1200}});
    insertRows(inst.dirs.year, QStringLiteral("STAPEL"), {QStringLiteral("Buchungsnummer")}, {{QStringLiteral("S1")}});
    ScriptedQuestions ui;
    RecordingProgress progress;

    // On failure the joined messages show what was asked.
    EXPECT_EQ(checkOnOpening(inst.dirs, ui, progress), CheckResult::UpToDate) << ui.texts().join(QLatin1Char('/')).toStdString();

    EXPECT_EQ(ui.texts(), QStringList{kCheckWarning}); // the program directory only
    // The existing BUCHUNG record ends with Art 1, and the STAPEL record moves into BUCHUNG with
    // Art 0.
    EXPECT_EQ(rowsOf(inst.dirs.year, QStringLiteral("BUCHUNG"), {QStringLiteral("Buchungsnummer"), QStringLiteral("Art")}),
              (QStringList{QStringLiteral("D1|1"), QStringLiteral("S1|0")}));
    // The batch table is dropped once its records are moved.
    EXPECT_FALSE(tablesOf(inst.dirs.year).contains(QStringLiteral("STAPEL")));
    // The full check neither writes markers nor adds the template's records.
    EXPECT_FALSE(hasMarker(inst.dirs.year));
    EXPECT_EQ(rowsOf(inst.dirs.year, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer")}), QStringList{QStringLiteral("1200")});
}

TEST(FullReorganisation, AsksTwiceThenRebuildsEveryDirectory)
{
    struct Case {
        QList<int> answers;
        bool runs;
    };
    // No answer stops after the first question, one answer stops at the second, and only two
    // answers of 0 run the rebuild.
    for (const Case& c : {Case{{}, false}, Case{{0}, false}, Case{{0, 0}, true}}) {
        Installation inst;
        RecordingProgress progress;
        ScriptedQuestions setup;
        // The directories are set up and marked first, so only the reorganisation differs between
        // cases.
        ASSERT_EQ(checkOnOpening(inst.dirs, setup, progress), CheckResult::UpToDate);
        ScriptedQuestions ui(c.answers);
        RecordingProgress run;

        const auto result = fullReorganisation(inst.dirs, ui, run);

        // A result is returned only when the rebuild ran.
        EXPECT_EQ(result.has_value(), c.runs);
        // Every table of the three directories passes through its work table again.
        EXPECT_EQ(run.captions.contains(QStringLiteral("MANDANT")), c.runs);
        EXPECT_EQ(run.captions.contains(QStringLiteral("BU_JAHR")), c.runs);
        EXPECT_EQ(run.captions.contains(QStringLiteral("BUCHUNG")), c.runs);
        // Markers survive whether or not the rebuild ran.
        for (const QString& d : {inst.dirs.program, inst.dirs.company, inst.dirs.year})
            EXPECT_TRUE(hasMarker(d));
        // The second question is only asked after the first was answered.
        ASSERT_EQ(ui.asked().size(), c.answers.isEmpty() ? 1 : 2);
        const auto& first = ui.asked()[0].question;
        EXPECT_TRUE(first.caption.isEmpty());
        EXPECT_EQ(first.buttons, QStringList{QStringLiteral("Datenreorg.")});
        EXPECT_EQ(first.text, QStringLiteral("Möchten Sie eine komplette Datenüberprüfung und\neinen kompletten Neuaufbau der "
                                             "Datenbanken\ndurchführen ?\n\nMachen Sie vorher unbedingt eine Datensicherung!"));
        if (ui.asked().size() > 1) {
            EXPECT_TRUE(ui.asked()[1].question.text.startsWith(QStringLiteral("MACHEN SIE VORHER UNBEDINGT\n")));
        }
    }
}

TEST(FullCheck, ConvertsWhateverTheMarkerSaysAndLeavesItAlone)
{
    Installation inst;
    // A year holding only KONTEN but already marked 5.02.
    createTables(inst.dirs.year, QStringLiteral("table KONTEN\n field Kontonummer integer\n key Kontonummer"));
    insertRows(inst.dirs.year, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer")}, {{1200}});
    writeMarker(inst.dirs.year, 5.02);
    ScriptedQuestions ui;
    RecordingProgress progress;

    // The full check runs despite the marker and adds the missing tables.
    EXPECT_EQ(fullCheck(inst.dirs.year, inst.yearTemplates(), true, ui, progress), CheckResult::UpToDate);
    EXPECT_EQ(ui.texts(), QStringList{kCheckWarning});
    EXPECT_EQ(tablesOf(inst.dirs.year).size(), 4);
    EXPECT_TRUE(progress.captions.contains(QStringLiteral("KONTEN")));
    EXPECT_TRUE(progress.actions.contains(QStringLiteral("fertig")));
    // The marker keeps the 5.02 it had before.
    EXPECT_EQ(readStructureVersion(inst.dirs.year), 5.02);
}

TEST(IndexCheck, RebuildsADamagedIndex)
{
    Installation inst;
    const QString year = inst.dirs.year;
    // The year's B_Datum is built with Datum before Art, the reverse of the template.
    createTables(year, QString::fromUtf8(kYearLayout).replace(QStringLiteral("index B_Datum Art, Datum"),
                                                              QStringLiteral("index B_Datum Datum, Art")));
    // These two rows sort differently by Datum first than by Art first, so entries built one way
    // are out of order for the other.
    insertRows(year, QStringLiteral("BUCHUNG"), {QStringLiteral("Art"), QStringLiteral("Datum")},
               {{1, QStringLiteral("2009-01-01")}, {0, QStringLiteral("2009-01-02")}});
    {
        // Damage: B_Datum now claims the template's definition, but its
        // entries are still sorted the old way.
        Database db(year);
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA writable_schema=ON")));
        // Rewrites the stored definition of BUCHUNG$B_Datum to the template's column order without
        // rebuilding its entries.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX \"BUCHUNG$B_Datum\" ON \"BUCHUNG\" "
                                           "(\"Art\", \"Datum\")' WHERE name = 'BUCHUNG$B_Datum'")));
    }
    {
        Database db(year, Database::Mode::ReadOnly);
        // SQLite's integrity check now reports the index as inconsistent.
        ASSERT_NE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    RecordingProgress progress;

    // Compares the template table's index definitions with the year table's, and rebuilds the
    // damaged one.
    EXPECT_TRUE(checkIndexes({inst.yearTemplates(), QStringLiteral("BUCHUNG")}, {year, QStringLiteral("BUCHUNG")}, progress));
    EXPECT_TRUE(progress.actions.contains(QStringLiteral("fehlerhafter Index:B_Datum")));
    EXPECT_EQ(progress.actions.last(), QStringLiteral("fertig"));
    Database db(year, Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // The rebuilt index finds exactly the one Art 1 row.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"BUCHUNG\" INDEXED BY \"BUCHUNG$B_Datum\" WHERE Art = 1")).toInt(), 1);

    // A template table that does not exist makes the check fail.
    EXPECT_FALSE(checkIndexes({inst.yearTemplates(), QStringLiteral("FEHLT")}, {year, QStringLiteral("BUCHUNG")}, progress));
}

TEST(Repair, RebuildsTheTableKeepingRecordsAndItsCounter)
{
    Installation inst;
    const QString year = inst.dirs.year;
    createTables(year, QString::fromUtf8(kYearLayout));
    // Rows 1, 5 and 9 raise the autoincrement counter to 9; deleting 9 leaves that counter at 9.
    insertRows(year, QStringLiteral("BUCHUNG"), {QStringLiteral("BuchNr"), QStringLiteral("Buchungsnummer")},
               {{1, QStringLiteral("A")}, {5, QStringLiteral("B")}, {9, QStringLiteral("weg")}});
    {
        Database db(year);
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM BUCHUNG WHERE BuchNr = 9")));
    }
    ScriptedQuestions ui;
    RecordingProgress progress;

    // The repair rebuilds BUCHUNG, and the later insert shows whether the counter survived.
    ASSERT_TRUE(repairTable({year, QStringLiteral("BUCHUNG")}, ui, progress));
    insertRows(year, QStringLiteral("BUCHUNG"), {QStringLiteral("Buchungsnummer")}, {{QStringLiteral("C")}});
    EXPECT_EQ(rowsOf(year, QStringLiteral("BUCHUNG"), {QStringLiteral("BuchNr"), QStringLiteral("Buchungsnummer")}),
              (QStringList{QStringLiteral("1|A"), QStringLiteral("5|B"), QStringLiteral("10|C")}));
    // Repairing one table leaves the table count at four.
    EXPECT_EQ(tablesOf(year).size(), 4);

    EXPECT_FALSE(repairTable({year, QStringLiteral("FEHLT")}, ui, progress));
    // The failure message is the table's path followed by the error text.
    EXPECT_EQ(ui.texts(), QStringList{QDir(year).filePath(QStringLiteral("FEHLT")) + QStringLiteral("\nStrukture konnte nicht erstellt werden")});
}

TEST(QuickCheckInstalled, NewDirectoriesMatchTheInstalledTemplates)
{
    // Runs once for each shipped template level against an empty target.
    for (const char* level : {"MAN_ST", "start_mandant", "start_jahr"}) {
        const QString templates = QDir(shareDir()).filePath(QString::fromLatin1(level));
        TempDir target;
        ScriptedQuestions ui;
        RecordingProgress progress;

        ASSERT_EQ(quickCheck(target.path(), templates, false, ui, progress), CheckResult::UpToDate) << level;

        // The target has the same tables as the template.
        EXPECT_EQ(tablesOf(target.path()), tablesOf(templates)) << level;
        Database t(templates, Database::Mode::ReadOnly);
        Database d(target.path(), Database::Mode::ReadOnly);
        for (const QString& table : t.tables()) {
            const auto a = readTableDef(t, table);
            const auto b = readTableDef(d, table);
            ASSERT_TRUE(a && b) << table.toStdString();
            EXPECT_TRUE(compareStructure(*a, *b)) << table.toStdString();
            // Equal record counts show that the template's records were copied too.
            EXPECT_EQ(d.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoteName(table)).toInt(),
                      t.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoteName(table)).toInt())
                << table.toStdString();
        }
        // The new directory is marked with the current structure version.
        EXPECT_EQ(readStructureVersion(target.path()), kStructureVersion) << level;
    }
}
