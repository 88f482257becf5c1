/*
 * Tests how report names are formed: amount texts in decimal and grouped German form, and the
 * names a database record yields under a prefix together with its currency. It also covers the
 * case-insensitive NameList. The last tables map print kind numbers to source directory, statement
 * and prefix, and project file names to type and kind.
 */
#include "reportdata/printkinds.h"
#include "reportdata/reportnames.h"

#include <QSqlField>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

TEST(ReportNames, AmountsWithTwoDecimalsAndInTheGermanFormat)
{
    struct Case {
        double value;
        const char* decimal;
        const char* grouped;
    };
    // 999.995 carries through every digit to 1000.00, and 123456789012.34 shows that twelve whole
    // digits keep their cents.
    const Case cases[] = {
        {1234.5, "1234.50", "1.234,50"},
        {0, "0.00", "0,00"},
        {-0.5, "-0.50", "-0,50"},
        {-1234567.891, "-1234567.89", "-1.234.567,89"},
        {2.345, "2.35", "2,35"},       // halves away from zero
        {-0.004, "0.00", "0,00"},      // no "-0.00"
        {999.995, "1000.00", "1.000,00"},
        {123456789012.34, "123456789012.34", "123.456.789.012,34"},
        {100, "100.00", "100,00"},
    };
    for (const Case& c : cases) {
        const Amount a = Amount::fromDouble(c.value);
        EXPECT_EQ(reportDecimalText(a), c.decimal) << c.value;
        EXPECT_EQ(reportGroupedText(a), c.grouped) << c.value;
    }
}

// Builds a QSqlRecord whose field types come from each value's metatype, so a typed null double
// and an untyped null can be told apart.
QSqlRecord record(const QList<std::pair<QString, QVariant>>& fields)
{
    QSqlRecord r;
    for (const auto& [name, value] : fields) {
        QSqlField f(name, value.metaType());
        f.setValue(value);
        r.append(f);
    }
    return r;
}

TEST(ReportNames, ARecordGivesItsFieldsUnderThePrefixInFieldOrder)
{
    // The last argument, 2, is the currency whose names appear for a currency value below one or
    // null, as the next test shows.
    CurrencyRecords currencies({"Zaehler", "Bezeichnung", "Kurzbezeichnung"},
                               {{1, {"1", "Deutsche Mark", "DM"}}, {2, {"2", "Euro", "EUR"}}}, 2);
    NameList names;
    // The Geld field is followed at once by the GELD_ names of currency record 1. A null typed
    // double still prints 0.00 with its W_ twin, while the untyped null Datum gives empty text and
    // no W_ name.
    appendRecordNames(names, record({{"BuchNr", 7}, {"Brutto", 1234.5}, {"Text", "Miete"}, {"Geld", 1},
                                     {"Netto", QVariant(QMetaType::fromType<double>())}, {"Datum", QVariant()}}),
                      "BUCHUNG_", &currencies);
    const QList<NamedText> expected{
        {"BUCHUNG_BuchNr", "7"},
        {"BUCHUNG_Brutto", "1234.50"},
        {"BUCHUNG_W_Brutto", "1.234,50"},
        {"BUCHUNG_Text", "Miete"},
        {"BUCHUNG_Geld", "1"},
        {"GELD_Zaehler", "1"},
        {"GELD_Bezeichnung", "Deutsche Mark"},
        {"GELD_Kurzbezeichnung", "DM"},
        {"BUCHUNG_Netto", "0.00"},
        {"BUCHUNG_W_Netto", "0,00"},
        {"BUCHUNG_Datum", ""},
    };
    EXPECT_EQ(names.items(), expected);
}

TEST(ReportNames, ACurrencyValueBelowOneOrUnknownStillDefinesTheCurrencyNames)
{
    CurrencyRecords currencies({"Zaehler", "Kurzbezeichnung"}, {{1, {"1", "DM"}}, {2, {"2", "EUR"}}}, 2);
    struct Case {
        QVariant value;
        const char* shortName;
    };
    // 0, null and -3 fall back to currency 2 (EUR); 9 has no record, yet the names are still
    // defined, as empty text. Here the field is named WAEHRUNG, and the lower-case lookup shows
    // that NameList ignores case.
    for (const Case& c : {Case{0, "EUR"}, Case{QVariant(), "EUR"}, Case{-3, "EUR"}, Case{1, "DM"}, Case{9, ""}}) {
        NameList names;
        appendRecordNames(names, record({{"WAEHRUNG", c.value}}), "KONTO_", &currencies);
        EXPECT_TRUE(names.contains("GELD_Kurzbezeichnung")) << c.value.toString().toStdString();
        EXPECT_EQ(names.value("geld_kurzbezeichnung"), c.shortName) << c.value.toString().toStdString();
    }
}

TEST(ReportNames, ALaterDefinitionReplacesTheNameWhateverItsCase)
{
    NameList names;
    names.set("Soll", "0.00");
    names.set("Konto", "1200 Bank");
    // SOLL matches Soll regardless of case: the entry keeps its first spelling and position but
    // takes the new value, so two names remain.
    names.set("SOLL", "12.00");
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names.items().first(), (NamedText{"Soll", "12.00"}));
    EXPECT_EQ(names.value("soll"), "12.00");
    EXPECT_EQ(names.value("Haben"), "");
    EXPECT_FALSE(names.contains("Haben"));
}

TEST(PrintKinds, EachKindHasItsSourceDirectoryAndPrefix)
{
    struct Case {
        int kind;
        SourceDirectory directory;
        const char* statementStart;
        const char* prefix;
    };
    using D = SourceDirectory;
    // Kind 8 selects from a join, so only its "SELECT b.*, " start is compared; kinds 10, 20 and
    // 21 have no directory, statement or prefix.
    const Case cases[] = {
        {0, D::Program, "SELECT * FROM MANDANT WHERE Mandant = ?", "FIRMA_"},
        {1, D::Year, "SELECT * FROM BUCHUNG", "BUCHUNG_"},
        {2, D::Year, "SELECT * FROM KONTEN", "KONTO_"},
        {3, D::Year, "SELECT * FROM ADRESSEN", "KUNDEN_"},
        {4, D::Year, "SELECT * FROM OP", "OP_"},
        {5, D::Year, "SELECT * FROM UEBERWEI", "TBL_DTA."},
        {6, D::Company, "SELECT * FROM tododb", "TBL_Aufgaben."},
        {7, D::Company, "SELECT * FROM ANLAGEN", "AFA."},
        {8, D::Year, "SELECT b.*, ", "ZMBUCHUNG."},
        {10, D::None, "", ""},
        {20, D::None, "", ""},
        {21, D::None, "", ""},
    };
    for (const Case& c : cases) {
        const auto k = printKind(c.kind);
        ASSERT_TRUE(k) << c.kind;
        EXPECT_EQ(k->directory, c.directory) << c.kind;
        EXPECT_EQ(k->statement.left(qsizetype(qstrlen(c.statementStart))), c.statementStart) << c.kind;
        EXPECT_EQ(k->prefix, c.prefix) << c.kind;
        EXPECT_FALSE(k->ownQueries) << c.kind;
    }
    // Only 11 and 12 supply their own queries. Numbers outside the table, including the gaps 9, 13
    // and 19, give no kind.
    EXPECT_TRUE(printKind(11)->ownQueries);
    EXPECT_TRUE(printKind(12)->ownQueries);
    for (int none : {-1, 9, 13, 19, 22, 100})
        EXPECT_FALSE(printKind(none)) << none;
}

TEST(PrintKinds, ProjectFilesCarryTheirTypeAndKind)
{
    struct Case {
        const char* file;
        ProjectType type;
        int kind;
    };
    // Names match in any case. The year argument picks the VAT forms, so UST_ZEM_2008_1.CRD is
    // refused for 2009; MAHN5.LST is no project, while MAHN4.LST is.
    const Case cases[] = {
        {"BU_JOUR.LST", ProjectType::List, 1},      {"kost_jour.lst", ProjectType::List, 1},
        {"ZUSAMMENEG.LST", ProjectType::List, 8},   {"SALDEN.LST", ProjectType::List, 2},
        {"KONTEN.LST", ProjectType::List, 2},       {"BWAVerein.lst", ProjectType::List, 20},
        {"EAR05.CRD", ProjectType::Card, 21},       {"UST_ZEM_2009_2.CRD", ProjectType::Card, 10},
        {"MAHN4.LST", ProjectType::List, 11},       {"OPLISTE.LST", ProjectType::List, 12},
        {"LASTSCH.CRD", ProjectType::Card, 5},      {"DTA_Belegliste.lst", ProjectType::List, 5},
        {"SCHECK.CRD", ProjectType::Card, 5},       {"AfAliste.LST", ProjectType::List, 7},
        {"Aufgaben.LST", ProjectType::List, 6},
    };
    for (const Case& c : cases) {
        const auto p = printProject(c.file, 2009);
        ASSERT_TRUE(p) << c.file;
        EXPECT_EQ(p->type, c.type) << c.file;
        EXPECT_EQ(projectTypeOf(c.file), c.type) << c.file;
        EXPECT_EQ(p->kind, c.kind) << c.file;
    }
    EXPECT_FALSE(printProject("UST_ZEM_2008_1.CRD", 2009));
    EXPECT_FALSE(printProject("MAHN5.LST", 2009));
    // projectTypeOf accepts a full path and recognises labels; a text template, or a bare LST
    // without a dot, has no type.
    EXPECT_EQ(projectTypeOf("/p/ETIKETT.lbl"), ProjectType::Label);
    EXPECT_EQ(projectTypeOf("BILANZ.TXT"), ProjectType::None);
    EXPECT_EQ(projectTypeOf("LST"), ProjectType::None);
}

} // namespace
} // namespace kx::test
