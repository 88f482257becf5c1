/*
 * Tests updating the chart of accounts, choosing a chart directory, the notice for an unknown
 * chart, and the key-clash handling of mergeTable. Chart builds a chart, a template and a year
 * directory with the same layout. The chart's KONTEN and MWST then go into the year, and KO_ART
 * comes from the templates, once the user confirms. Questions come from ScriptedQuestions and
 * progress lines from RecordingProgress. Results are read back as "|"-joined rows through rowsOf.
 */
#include "common/userquestions.h"
#include "support/datadir_helpers.h"
#include "books/chartsources.h"
#include "books/chartupdate.h"
#include "store/tablemerge.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

// Layout text for createTables: a table line, then its fields with types, and an optional key
// field.
const char* kYearLayout = R"(
table KONTEN
  field Kontonummer integer
  field Kontobezeichnung text(40)
  field Ebene0 integer
  field Belegnummer text(10)
  field Buchungstext text(40)
  key Kontonummer
table MWST
  field MwSt_Satz integer
  field Name text(40)
  field MwSt real
  key MwSt_Satz
table KO_ART
  field Art integer
  field Kontenart integer
  field "Art des Kontos" text(40)
)";

// Shared by insertRows and rowsOf, so values and joined rows follow this field order.
const QStringList kAccountFields = {QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung"), QStringLiteral("Ebene0"),
                                    QStringLiteral("Belegnummer"), QStringLiteral("Buchungstext")};

struct Chart {
    TempDir root;
    QString chart = root.filePath(QStringLiteral("rahmen_SKR_03"));
    QString templates = root.filePath(QStringLiteral("start_jahr"));
    QString year = root.filePath(QStringLiteral("2009"));

    Chart()
    {
        for (const QString& d : {chart, templates, year})
            createTables(d, QString::fromUtf8(kYearLayout));
        // The chart has accounts 1000 and 4930, and the year has 1000 and 1200, so the update
        // meets a changed, a new and a year-only account.
        insertRows(chart, QStringLiteral("KONTEN"), kAccountFields,
                   {{1000, QStringLiteral("Kasse"), 1, QStringLiteral("K"), QStringLiteral("Kasse")},
                    {4930, QStringLiteral("Bürobedarf"), 0, {}, QStringLiteral("Büro")}});
        insertRows(chart, QStringLiteral("MWST"), {QStringLiteral("MwSt_Satz"), QStringLiteral("Name"), QStringLiteral("MwSt")},
                   {{1, QStringLiteral("19 % USt"), 19.0}});
        insertRows(templates, QStringLiteral("KO_ART"), {QStringLiteral("Art"), QStringLiteral("Kontenart"), QStringLiteral("Art des Kontos")},
                   {{1, 17, QStringLiteral("Geldkonten")}});
        // The year's own Belegnummer and Buchungstext for 1000 should survive, while its name and
        // Ebene0 are replaced by the chart's values.
        insertRows(year, QStringLiteral("KONTEN"), kAccountFields,
                   {{1000, QStringLiteral("Kasse alt"), 9, QStringLiteral("KA"), QStringLiteral("Barkasse")},
                    {1200, QStringLiteral("Bank"), 1, QStringLiteral("BA"), {}}});
        insertRows(year, QStringLiteral("MWST"), {QStringLiteral("MwSt_Satz"), QStringLiteral("Name"), QStringLiteral("MwSt")},
                   {{1, QStringLiteral("16 % USt"), 16.0}});
    }
};

// Confirmation text shown before anything is overwritten.
const QString kQuestion = QStringLiteral("Es werden vorhandene Konten anhand der Kontonummer\n"
                                         "mit den mitgelieferten Einstellungen überschrieben!\n\n"
                                         "Bitte machen Sie vorher eine Datensicherung!\n\n"
                                         "Diese Funktion ist nicht Rückgängig zu machen!");

} // namespace

TEST(ChartUpdate, OverwritesAccountsButKeepsTheYearsOwnFields)
{
    Chart c;
    // Answer 0 picks the first button, the overwrite.
    ScriptedQuestions ui({0});
    RecordingProgress progress;

    ASSERT_TRUE(updateChart(c.chart, c.templates, c.year, ui, progress));

    QStringList accounts = rowsOf(c.year, QStringLiteral("KONTEN"), kAccountFields);
    // 1000 takes the chart's name and level but keeps KA and Barkasse; 1200 is not in the chart
    // and stays; 4930 arrives with the chart's empty Belegnummer.
    EXPECT_EQ(accounts, (QStringList{QStringLiteral("1000|Kasse|1|KA|Barkasse"), QStringLiteral("1200|Bank|1|BA|"),
                                     QStringLiteral("4930|Bürobedarf|0||")}));
    EXPECT_EQ(rowsOf(c.year, QStringLiteral("MWST"), {QStringLiteral("MwSt_Satz"), QStringLiteral("Name"), QStringLiteral("MwSt")}),
              QStringList{QStringLiteral("1|19 % USt|19")});
    EXPECT_EQ(rowsOf(c.year, QStringLiteral("KO_ART"), {QStringLiteral("Kontenart"), QStringLiteral("Art des Kontos")}),
              QStringList{QStringLiteral("17|Geldkonten")});
    // Two questions: the confirmation and the notice to recalculate balances.
    ASSERT_EQ(ui.asked().size(), 2);
    EXPECT_EQ(ui.asked()[0].question.caption, QStringLiteral("Achtung:"));
    EXPECT_EQ(ui.asked()[0].question.text, kQuestion);
    EXPECT_EQ(ui.asked()[0].question.buttons, (QStringList{QStringLiteral("&Überschreiben"), QStringLiteral("&Abbruch")}));
    EXPECT_EQ(ui.asked()[1].question.text,
              QStringLiteral("Der Kontenrahmen wurde aktualisiert!\nLassen Sie nun die Salden neu berechnen!"));
    EXPECT_TRUE(progress.headlines.contains(QStringLiteral("Datenbankinhalt abgleichen ....")));
}

TEST(ChartUpdate, CancelChangesNothing)
{
    Chart c;
    // With no scripted answers, the first question gets the cancelling answer.
    ScriptedQuestions ui; // closing the window is the cautious answer
    RecordingProgress progress;

    EXPECT_FALSE(updateChart(c.chart, c.templates, c.year, ui, progress));
    EXPECT_EQ(rowsOf(c.year, QStringLiteral("KONTEN"), {QStringLiteral("Kontobezeichnung")}),
              (QStringList{QStringLiteral("Kasse alt"), QStringLiteral("Bank")}));
    // Only the confirmation was asked.
    EXPECT_EQ(ui.asked().size(), 1);
}

TEST(ChartUpdate, PicksTheNewestChartOfTheLastSixYears)
{
    TempDir root;
    const auto dir = [&](const char* n) { return root.filePath(QString::fromLatin1(n)); };
    // "SKR 03" is looked up as the directory suffix SKR_03.
    createTables(dir("rahmen2007_SKR_03"), QStringLiteral("table KONTEN\n field Kontonummer integer"));
    createTables(dir("rahmen2009_SKR_03"), QStringLiteral("table KONTEN\n field Kontonummer integer"));
    // This directory has no KONTEN table, so it never counts as a chart.
    createTables(dir("rahmen2010_SKR_03"), QStringLiteral("table MWST\n field MwSt_Satz integer")); // no accounts

    struct Case {
        int year;
        const char* expected;
    };
    // For 2010 the 2010 chart lacks accounts and 2009 is taken. 2014 still reaches 2009, but 2015
    // is past the window and falls back to rahmen_SKR_03, as does 2006, which is older than every
    // dated chart.
    for (const Case& c : {Case{2010, "rahmen2009_SKR_03"}, Case{2009, "rahmen2009_SKR_03"}, Case{2008, "rahmen2007_SKR_03"},
                          Case{2014, "rahmen2009_SKR_03"}, Case{2015, "rahmen_SKR_03"}, Case{2006, "rahmen_SKR_03"}})
        EXPECT_EQ(chartDirectoryFor(root.path(), QStringLiteral("SKR 03"), c.year), dir(c.expected)) << c.year;
}

TEST(ChartUpdate, UnknownChartNoticeHasItsOwnButton)
{
    ScriptedQuestions ui;
    warnChartUnknown(ui);
    ASSERT_EQ(ui.asked().size(), 1);
    EXPECT_EQ(ui.asked()[0].question.text, QStringLiteral("Es konnte nicht festgestellt werden, welchen\nKontenrahmen Sie benutzen!\n\n"
                                                          "Bitte wähen Sie den RICHTIGEN AUS!"));
    EXPECT_EQ(ui.asked()[0].question.buttons, QStringList{QStringLiteral("&weiter")});
}

TEST(Merge, RaisesANumericFirstFieldOnAKeyViolation)
{
    TempDir root;
    const QString a = root.filePath(QStringLiteral("a")), b = root.filePath(QStringLiteral("b"));
    for (const QString& d : {a, b})
        createTables(d, QStringLiteral("table T\n field Nr integer\n field Code text(5)\n field Text text(20)\n key Nr"));
    // a is the source and b the target; matching goes by Code, and Nr is the key.
    insertRows(a, QStringLiteral("T"), {QStringLiteral("Nr"), QStringLiteral("Code"), QStringLiteral("Text")},
               {{1, QStringLiteral("X"), QStringLiteral("neu")}, {3, QStringLiteral("Y"), QStringLiteral("geändert")}});
    insertRows(b, QStringLiteral("T"), {QStringLiteral("Nr"), QStringLiteral("Code"), QStringLiteral("Text")},
               {{1, QStringLiteral("Y"), QStringLiteral("alt")}, {2, QStringLiteral("Z"), QStringLiteral("bleibt")}});
    RecordingProgress progress;

    // X is new; numbers 1 and 2 are taken, so it is written as 3. Y is found
    // by its code; taking over number 3 collides with X, so it moves on to 4.
    const MergeOutcome m = mergeTable({a, QStringLiteral("T")}, {b, QStringLiteral("T")}, {QStringLiteral("Code")}, QString(), progress);
    ASSERT_TRUE(m.ok) << m.error.toStdString();
    // X counts as the insert and Y as the update.
    EXPECT_EQ(m.inserted, 1);
    EXPECT_EQ(m.updated, 1);
    QStringList rows = rowsOf(b, QStringLiteral("T"), {QStringLiteral("Nr"), QStringLiteral("Code"), QStringLiteral("Text")});
    // Sorted so the check does not depend on the order rowsOf returns.
    rows.sort();
    // Z is untouched, and Y keeps its code but takes the source text.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("2|Z|bleibt"), QStringLiteral("3|X|neu"), QStringLiteral("4|Y|geändert")}));
}
