/*
 * Runs the structure checks against a template directory and a year directory, both built from
 * text layouts by the data-directory helpers. Each test creates the tables, inserts rows and
 * optionally writes a version marker. It then calls quickCheck or fullCheck and inspects the
 * result, the progress captions, the texts shown to the user, the table definitions and the rows.
 * The parameterised suites cover which marker leads to which conversion, which layout changes keep
 * their records, and how a full check treats a year whose tables or records are lacking.
 */
#include "common/userquestions.h"
#include "support/datadir_helpers.h"
#include "store/storedlayout.h"
#include "store/database.h"
#include "common/tablelayout.h"
#include "store/structurecheck.h"
#include "store/versionmarker.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kx;
using namespace kx::test;

namespace {

// The current layout: KONTEN is identical to the old layout, while BUCHUNG gains Datum, turns
// Brutto from text into real and adds the B_Datum index.
const char* kTemplateLayout = R"(
table KONTEN
  field Kontonummer integer
  field Kontobezeichnung text(40)
  key Kontonummer
  index St_Satz Kontobezeichnung
table BUCHUNG
  field BuchNr autoinc
  field Buchungsnummer text(20)
  field Brutto real
  field Datum date
  key BuchNr
  index B_Datum Datum
)";

// BUCHUNG as an older version kept it: no date, amount as text, no index.
const char* kOldLayout = R"(
table KONTEN
  field Kontonummer integer
  field Kontobezeichnung text(40)
  key Kontonummer
  index St_Satz Kontobezeichnung
table BUCHUNG
  field BuchNr autoinc
  field Buchungsnummer text(20)
  field Brutto text(20)
  key BuchNr
)";

// These fields exist in both the old and the new BUCHUNG, so the same insert works before and
// after conversion.
const QStringList kBuchungFields = {QStringLiteral("BuchNr"), QStringLiteral("Buchungsnummer"), QStringLiteral("Brutto")};

// root is declared first so that the data and templates paths can be built from it.
struct Dirs {
    TempDir root;
    QString data = root.filePath(QStringLiteral("J"));
    QString templates = root.filePath(QStringLiteral("start_jahr"));
};

// The template always gets marker 5.02; the full-check tests pass their own layout.
void makeTemplates(const Dirs& d, const char* layout = kTemplateLayout)
{
    createTables(d.templates, QString::fromUtf8(layout));
    writeMarker(d.templates, 5.02);
}

// No marker is written here; callers add one when they need it. Brutto is stored as text in two
// notations, "119,00" with a comma and "50.5" with a point.
void makeOldData(const Dirs& d)
{
    createTables(d.data, QString::fromUtf8(kOldLayout));
    insertRows(d.data, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung")},
               {{1200, QStringLiteral("Bank")}, {8400, QStringLiteral("Erlöse")}});
    insertRows(d.data, QStringLiteral("BUCHUNG"), kBuchungFields,
               {{1, QStringLiteral("RE-1"), QStringLiteral("119,00")}, {2, QStringLiteral("RE-2"), QStringLiteral("50.5")}});
}

// Both directories are opened read-only; if the table is missing on either side, the result is
// false without comparing anything.
bool sameAsTemplate(const Dirs& d, const QString& table)
{
    Database t(d.templates, Database::Mode::ReadOnly);
    Database l(d.data, Database::Mode::ReadOnly);
    const auto a = readTableDef(t, table);
    const auto b = readTableDef(l, table);
    return a && b && compareStructure(*a, *b);
}

// Removes the "bitte warten ...." caption, so what remains are the captions of the tables that
// were converted, in the order they were recorded.
QStringList convertedTables(const RecordingProgress& p)
{
    QStringList out = p.captions;
    out.removeAll(QStringLiteral("bitte warten ...."));
    return out;
}

} // namespace

// converted lists the expected table captions in order, and markerAfter is the marker the year
// should carry after the check.
struct MarkerCase {
    const char* name;
    double dataVersion; // 0: no marker
    QStringList converted;
    double markerAfter;
};

// Lets gtest print the case's name instead of the raw struct bytes.
void PrintTo(const MarkerCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuickCheckMarker : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(QuickCheckMarker, ConvertsOnlyWhatTheMarkerAndStructureCallFor)
{
    const MarkerCase& c = GetParam();
    Dirs d;
    makeTemplates(d);
    makeOldData(d);
    // A version of 0 means the year gets no marker at all.
    if (c.dataVersion > 0)
        writeMarker(d.data, c.dataVersion);
    ScriptedQuestions ui;
    RecordingProgress progress;

    EXPECT_EQ(quickCheck(d.data, d.templates, false, ui, progress), CheckResult::UpToDate);

    EXPECT_EQ(convertedTables(progress), c.converted);
    // BUCHUNG matches the template only in the cases that convert it; with marker 5.02 or 5.03 the
    // old BUCHUNG stays different, because it is not compared.
    EXPECT_EQ(sameAsTemplate(d, QStringLiteral("BUCHUNG")), c.converted.contains(QStringLiteral("BUCHUNG")));
    // value_or(0) turns a missing marker into 0; with 5.03 the marker is expected to stay 5.03,
    // not be lowered to the template's 5.02.
    EXPECT_EQ(readStructureVersion(d.data).value_or(0), c.markerAfter);
    // With the third argument false no text is expected; ConvertedRecordsTakeTheNewFieldTypes
    // passes true and does get the conversion warning.
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('/')).toStdString();
    // Records survive whatever happened to the layout.
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("BUCHUNG"), {QStringLiteral("BuchNr"), QStringLiteral("Buchungsnummer")}),
              (QStringList{QStringLiteral("1|RE-1"), QStringLiteral("2|RE-2")}));
    // KONTEN keeps its records even in the no-marker case, where it is rebuilt although its layout
    // did not change.
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer")}),
              (QStringList{QStringLiteral("1200"), QStringLiteral("8400")}));
}

// Worked through: no marker rebuilds BUCHUNG and KONTEN; 5.01 compares the layouts and converts
// only BUCHUNG, because KONTEN is unchanged; 5.02 and 5.03 convert nothing.
INSTANTIATE_TEST_SUITE_P(
    Markers, QuickCheckMarker,
    ::testing::Values(MarkerCase{"NoMarkerRebuildsEveryTable", 0, {QStringLiteral("BUCHUNG"), QStringLiteral("KONTEN")}, 5.02},
                      MarkerCase{"OlderMarkerConvertsChangedTables", 5.01, {QStringLiteral("BUCHUNG")}, 5.02},
                      MarkerCase{"SameMarkerReadsNothingElse", 5.02, {}, 5.02},
                      MarkerCase{"NewerMarkerReadsNothingElse", 5.03, {}, 5.03}),
    [](const auto& info) { return std::string(info.param.name); });

// The template directory has tables but no marker, so TemplatesMissing is expected with the
// reinstall text, and the year keeps its old BUCHUNG and gets no marker.
TEST(QuickCheck, MissingTemplateMarkerStopsTheProgram)
{
    Dirs d;
    createTables(d.templates, QString::fromUtf8(kTemplateLayout));
    makeOldData(d);
    ScriptedQuestions ui;
    RecordingProgress progress;

    EXPECT_EQ(quickCheck(d.data, d.templates, true, ui, progress), CheckResult::TemplatesMissing);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("WICHTIG: Bitte installieren Sie das Programm nochmals!\n"
                                                     "Damit die neue Version komplett übernommen werden kann!")});
    EXPECT_FALSE(sameAsTemplate(d, QStringLiteral("BUCHUNG")));
    EXPECT_FALSE(readStructureVersion(d.data));
}

// No marker in the year, so all tables are converted; the third argument is true, and the network
// warning is expected.
TEST(QuickCheck, ConvertedRecordsTakeTheNewFieldTypes)
{
    Dirs d;
    makeTemplates(d);
    makeOldData(d);
    ScriptedQuestions ui;
    RecordingProgress progress;

    // "119,00" and "50.5" both become numbers, the comma is read as a decimal separator, and the
    // two BUCHUNG records show up in the progress as "2 von 2".
    ASSERT_EQ(quickCheck(d.data, d.templates, true, ui, progress), CheckResult::UpToDate);

    // Amount text in either notation becomes a number; the new date field stays empty.
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("BUCHUNG"), {QStringLiteral("Brutto"), QStringLiteral("Datum")}),
              (QStringList{QStringLiteral("119|"), QStringLiteral("50.5|")}));
    EXPECT_TRUE(sameAsTemplate(d, QStringLiteral("BUCHUNG")));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("WICHTIG: Die Datenbanken müssen konvertiert werden!\n"
                                                     "Bitte veranlassen Sie alle Netzwerkteilnehmer das Programm zu\n"
                                                     "verlassen bzw. nicht zu Starten bis die Konvertierung beendet ist!")});
    EXPECT_TRUE(progress.headlines.contains(QStringLiteral("Datenbankinhalt kopieren ....")));
    EXPECT_TRUE(progress.actions.contains(QStringLiteral("2 von 2")));
}

// oldFields and rows fill the table T in the old layout; newFields picks the columns read
// afterwards, and expected holds them as sorted '|'-joined strings.
struct LayoutCase {
    const char* name;
    const char* oldLayout;
    const char* newLayout;
    QStringList oldFields;
    QList<QVariantList> rows;
    QStringList newFields;
    QStringList expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutChange : public ::testing::TestWithParam<LayoutCase> {};

// The year is marked 5.01 against a template marked 5.02, so T is compared with the template and
// converted.
TEST_P(LayoutChange, KeepsTheRecords)
{
    const LayoutCase& c = GetParam();
    Dirs d;
    createTables(d.templates, QString::fromUtf8(c.newLayout));
    writeMarker(d.templates, 5.02);
    createTables(d.data, QString::fromUtf8(c.oldLayout));
    writeMarker(d.data, 5.01);
    insertRows(d.data, QStringLiteral("T"), c.oldFields, c.rows);
    ScriptedQuestions ui;
    RecordingProgress progress;

    ASSERT_EQ(quickCheck(d.data, d.templates, false, ui, progress), CheckResult::UpToDate);
    EXPECT_TRUE(sameAsTemplate(d, QStringLiteral("T")));
    // Sorting makes the comparison independent of the order in which records come back.
    QStringList rows = rowsOf(d.data, QStringLiteral("T"), c.newFields);
    rows.sort();
    EXPECT_EQ(rows, c.expected);
    // Only T may remain, so no work table is left after conversion.
    EXPECT_EQ(tablesOf(d.data), QStringList{QStringLiteral("T")});
}

// Examples: TextBecomesInteger turns "kein" into an empty value, which sorts before "42";
// TextShortened cuts "abcdef" to "abc"; UniqueIndexAdded keeps 1|b and drops the second "b".
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutChange,
    ::testing::Values(
        LayoutCase{"FieldAdded", "table T\n field A integer\n key A", "table T\n field A integer\n field B text(5)\n key A",
                   {QStringLiteral("A")}, {{1}, {2}}, {QStringLiteral("A"), QStringLiteral("B")},
                   {QStringLiteral("1|"), QStringLiteral("2|")}},
        LayoutCase{"FieldDropped", "table T\n field A integer\n field B text(5)\n key A", "table T\n field A integer\n key A",
                   {QStringLiteral("A"), QStringLiteral("B")}, {{1, QStringLiteral("x")}}, {QStringLiteral("A")},
                   {QStringLiteral("1")}},
        LayoutCase{"TextBecomesInteger", "table T\n field A text(10)", "table T\n field A integer",
                   {QStringLiteral("A")}, {{QStringLiteral("42")}, {QStringLiteral("kein")}}, {QStringLiteral("A")},
                   {QStringLiteral(""), QStringLiteral("42")}},
        LayoutCase{"TextShortened", "table T\n field A text(10)", "table T\n field A text(3)", {QStringLiteral("A")},
                   {{QStringLiteral("abcdef")}}, {QStringLiteral("A")}, {QStringLiteral("abc")}},
        LayoutCase{"DateFromGermanText", "table T\n field A text(10)", "table T\n field A date", {QStringLiteral("A")},
                   {{QStringLiteral("29.02.2024")}}, {QStringLiteral("A")}, {QStringLiteral("2024-02-29")}},
        LayoutCase{"IndexAdded", "table T\n field A integer\n field B text(5)",
                   "table T\n field A integer\n field B text(5)\n index IxB B", {QStringLiteral("A"), QStringLiteral("B")},
                   {{1, QStringLiteral("b")}}, {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("1|b")}},
        LayoutCase{"UniqueIndexAdded", "table T\n field A integer\n field B text(5)",
                   "table T\n field A integer\n field B text(5)\n index IxB B unique", {QStringLiteral("A"), QStringLiteral("B")},
                   {{1, QStringLiteral("b")}, {2, QStringLiteral("b")}}, {QStringLiteral("A"), QStringLiteral("B")},
                   {QStringLiteral("1|b")}},
        // A new unique key refuses the second record with the same key and keeps the first.
        LayoutCase{"KeyAdded", "table T\n field A integer\n field B text(5)",
                   "table T\n field A integer\n field B text(5)\n key A", {QStringLiteral("A"), QStringLiteral("B")},
                   {{1, QStringLiteral("a")}, {1, QStringLiteral("b")}, {2, QStringLiteral("c")}},
                   {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("1|a"), QStringLiteral("2|c")}}),
    [](const auto& info) { return std::string(info.param.name); });

// BuchNr 1, 2 and 5 come over unchanged, and the next inserted record is expected to get 6, not 3
// or 4.
TEST(QuickCheck, KeepsAutoNumbersAndNumbersOnAfterTheHighest)
{
    Dirs d;
    makeTemplates(d);
    createTables(d.data, QString::fromUtf8(kOldLayout));
    insertRows(d.data, QStringLiteral("BUCHUNG"), kBuchungFields,
               {{1, QStringLiteral("A"), {}}, {2, QStringLiteral("B"), {}}, {5, QStringLiteral("C"), {}}});
    ScriptedQuestions ui;
    RecordingProgress progress;

    ASSERT_EQ(quickCheck(d.data, d.templates, false, ui, progress), CheckResult::UpToDate);
    insertRows(d.data, QStringLiteral("BUCHUNG"), {QStringLiteral("Buchungsnummer")}, {{QStringLiteral("D")}});
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("BUCHUNG"), {QStringLiteral("BuchNr"), QStringLiteral("Buchungsnummer")}),
              (QStringList{QStringLiteral("1|A"), QStringLiteral("2|B"), QStringLiteral("5|C"), QStringLiteral("6|D")}));
}

// The year lacks KONTEN, so it is created and filled with the template's two records, while
// BUCHUNG already has its own record, and the template's "Vorlage" is not added.
TEST(QuickCheck, CreatesMissingTablesAndFillsOnlyEmptyOnes)
{
    Dirs d;
    makeTemplates(d);
    insertRows(d.templates, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung")},
               {{1000, QStringLiteral("Kasse")}, {1200, QStringLiteral("Bank")}});
    insertRows(d.templates, QStringLiteral("BUCHUNG"), {QStringLiteral("Buchungsnummer")}, {{QStringLiteral("Vorlage")}});
    // The year has its own postings but no accounts table at all.
    createTables(d.data, QStringLiteral("table BUCHUNG\n field BuchNr autoinc\n field Buchungsnummer text(20)\n key BuchNr"));
    insertRows(d.data, QStringLiteral("BUCHUNG"), {QStringLiteral("Buchungsnummer")}, {{QStringLiteral("eigen")}});
    ScriptedQuestions ui;
    RecordingProgress progress;

    ASSERT_EQ(quickCheck(d.data, d.templates, false, ui, progress), CheckResult::UpToDate);
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung")}),
              (QStringList{QStringLiteral("1000|Kasse"), QStringLiteral("1200|Bank")}));
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("BUCHUNG"), {QStringLiteral("Buchungsnummer")}),
              QStringList{QStringLiteral("eigen")});
    EXPECT_TRUE(sameAsTemplate(d, QStringLiteral("KONTEN")));
}

// The leftover NEW_ tables have other fields and stray records such as 9999, and the test expects
// them dropped with only the real tables and their records remaining.
TEST(QuickCheck, WorkTablesOfAnInterruptedRunAreBuiltAgain)
{
    Dirs d;
    makeTemplates(d);
    makeOldData(d);
    // A run stopped after creating and half filling its work tables.
    createTables(d.data, QStringLiteral("table NEW_BUCHUNG\n field BuchNr autoinc\n field Buchungsnummer text(20)\n key BuchNr\n"
                                        "table NEW_KONTEN\n field Kontonummer integer"));
    insertRows(d.data, QStringLiteral("NEW_BUCHUNG"), {QStringLiteral("Buchungsnummer")}, {{QStringLiteral("halb")}});
    insertRows(d.data, QStringLiteral("NEW_KONTEN"), {QStringLiteral("Kontonummer")}, {{9999}});
    writeMarker(d.data, 5.01);
    ScriptedQuestions ui;
    RecordingProgress progress;

    ASSERT_EQ(quickCheck(d.data, d.templates, false, ui, progress), CheckResult::UpToDate);
    EXPECT_EQ(tablesOf(d.data), (QStringList{QStringLiteral("BUCHUNG"), QStringLiteral("KONTEN")}));
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("BUCHUNG"), {QStringLiteral("Buchungsnummer")}),
              (QStringList{QStringLiteral("RE-1"), QStringLiteral("RE-2")}));
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer")}),
              (QStringList{QStringLiteral("1200"), QStringLiteral("8400")}));
}

// SQLite keeps a NULL sql for the indexes it creates itself, so only declared indexes are listed,
// and each is expected under its table's name and a '$'.
TEST(QuickCheck, ConvertedIndexesCarryTheTablesName)
{
    Dirs d;
    makeTemplates(d);
    makeOldData(d);
    ScriptedQuestions ui;
    RecordingProgress progress;

    ASSERT_EQ(quickCheck(d.data, d.templates, false, ui, progress), CheckResult::UpToDate);
    Database db(d.data, Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                                       "WHERE type='index' AND sql IS NOT NULL ORDER BY name)"))
                  .toString(),
              QStringLiteral("BUCHUNG$B_Datum,KONTEN$St_Satz"));
}

namespace {

// The layout for the full-check tests: KONTEN carries three real balance fields, and BILANZ is the
// table the template fills.
const char* kYearLayout = R"(
table KONTEN
  field Kontonummer integer
  field Soll real
  field Saldo real
  field Anfangsbestand real
  key Kontonummer
table BILANZ
  field Bilanzpos integer
  field Bilanztext text(40)
  key Bilanzpos
)";

} // namespace

// bilanzRows is how many records the year's BILANZ gets, and expected is the fullCheck result.
struct LackingCase {
    const char* name;
    const char* dataLayout;   // the year's tables
    int bilanzRows;           // records given to its BILANZ
    CheckResult expected;
};

void PrintTo(const LackingCase& c, std::ostream* os)
{
    *os << c.name;
}

class FullCheckLacking : public ::testing::TestWithParam<LackingCase> {};

// A year whose creation was cut short lacked a table or its records, and the
// full check called it up to date. It names the table now; empty balances
// of the accounts, which turn every sum into NULL, become 0 either way.
TEST_P(FullCheckLacking, ReportsTablesTheTemplateFillsAndZeroesEmptyBalances)
{
    const LackingCase& c = GetParam();
    Dirs d;
    // The template's BILANZ has one record, so an empty or missing BILANZ in the year counts as
    // lacking.
    makeTemplates(d, kYearLayout);
    insertRows(d.templates, QStringLiteral("BILANZ"), {QStringLiteral("Bilanzpos"), QStringLiteral("Bilanztext")},
               {{1, QStringLiteral("Aktiva")}});
    createTables(d.data, QString::fromUtf8(c.dataLayout));
    for (int i = 0; i < c.bilanzRows; ++i)
        insertRows(d.data, QStringLiteral("BILANZ"), {QStringLiteral("Bilanzpos"), QStringLiteral("Bilanztext")},
                   {{i + 1, QStringLiteral("eigen")}});
    // Account 8400 has a NULL Saldo, and neither record sets Soll or Anfangsbestand, so those are
    // NULL too; all of them are expected to read 0 afterwards.
    insertRows(d.data, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer"), QStringLiteral("Saldo")},
               {{1200, 5.5}, {8400, QVariant()}});
    ScriptedQuestions ui;
    RecordingProgress progress;

    EXPECT_EQ(fullCheck(d.data, d.templates, false, ui, progress), c.expected);
    // The lacking-records text must appear exactly when fullCheck returns Failed, which is the
    // case for Empty and Missing.
    const QString lacking = lackingRecordsMessage(d.data, QStringLiteral("BILANZ"));
    EXPECT_EQ(ui.texts().contains(lacking), c.expected == CheckResult::Failed) << ui.texts().join('\n').toStdString();
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("KONTEN"),
                     {QStringLiteral("Kontonummer"), QStringLiteral("Soll"), QStringLiteral("Saldo"), QStringLiteral("Anfangsbestand")}),
              (QStringList{QStringLiteral("1200|0|5.5|0"), QStringLiteral("8400|0|0|0")}));
    EXPECT_TRUE(sameAsTemplate(d, QStringLiteral("BILANZ"))) << "a missing table is still created";
    // In Missing the table is created but stays empty, so the template's record is not copied.
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("BILANZ"), {QStringLiteral("Bilanzpos")}).size(), c.bilanzRows)
        << "the template's records are not added";
}

// Missing gives the year only KONTEN, so BILANZ has to be created by the check.
INSTANTIATE_TEST_SUITE_P(
    Tables, FullCheckLacking,
    testing::Values(LackingCase{"Complete", kYearLayout, 1, CheckResult::UpToDate},
                    LackingCase{"Empty", kYearLayout, 0, CheckResult::Failed},
                    LackingCase{"Missing",
                                "table KONTEN\n field Kontonummer integer\n field Soll real\n field Saldo real\n"
                                " field Anfangsbestand real\n key Kontonummer\n",
                                0, CheckResult::Failed}),
    [](const testing::TestParamInfo<LackingCase>& info) { return std::string(info.param.name); });

// Accounts stored by older versions kept NULL balances although the markers
// are current: the check on opening gives them 0 without converting anything.
TEST(QuickCheck, EmptyBalancesBecomeZeroWhenNothingElseIsDue)
{
    // Markers on both sides are 5.02, so nothing is due for conversion.
    Dirs d;
    makeTemplates(d, kYearLayout);
    createTables(d.data, QString::fromUtf8(kYearLayout));
    writeMarker(d.data, 5.02);
    insertRows(d.data, QStringLiteral("KONTEN"), {QStringLiteral("Kontonummer"), QStringLiteral("Saldo")}, {{8400, QVariant()}});
    ScriptedQuestions ui;
    RecordingProgress progress;

    // Soll was never set and Saldo was set to NULL, yet both are expected to read 0, while no
    // table caption appears in the progress.
    ASSERT_EQ(quickCheck(d.data, d.templates, false, ui, progress), CheckResult::UpToDate);
    EXPECT_EQ(rowsOf(d.data, QStringLiteral("KONTEN"), {QStringLiteral("Soll"), QStringLiteral("Saldo")}),
              QStringList{QStringLiteral("0|0")});
    EXPECT_TRUE(convertedTables(progress).isEmpty());
}
