/*
 * Checks how named report values are looked up from a filled ReportValues, and how template lines
 * and files get their brace placeholders replaced. filledValues builds one set of tables that the
 * tests read. lookupReportValue answers a single name. fillTemplateLine applies it to each
 * placeholder of a line, and fillTemplateFile does the same line by line for a file on disk. Each
 * table of cases pairs a name or line with its expected text, and a mismatch reports the input
 * that failed.
 */
#include "reportdata/reportvalues.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

Amount amount(const char* text)
{
    // Parses the text as a double before converting, so only a dot is taken as the decimal
    // separator.
    return Amount::fromDouble(QString::fromLatin1(text).toDouble());
}

// A few filled entries of each table, as an evaluation leaves them.
ReportValues filledValues()
{
    // Index 7 of bwa and index 121 of cashBasis are left unset; the cases below read them to show
    // the two empty answers, "" and "\r".
    ReportValues v;
    v.bwa[1] = "100,00";
    v.bwa[5] = "1.234,56";
    v.bwa[199] = "letzte";
    v.cashBasis[120] = "4.711,00";
    v.cashBasis[1999] = "Ende";
    v.vat.base[81] = amount("1234.56");
    v.vat.tax[81] = amount("234.57");
    v.vat.base[86] = amount("1234.49");
    v.vat.secondBase[66] = amount("100.5");
    v.vat.secondTax[66] = amount("19.1");
    v.vat.tax[100] = amount("-12.3");
    v.vat.sums[20] = amount("1234567.8");
    v.accountValues.set("KONTO.KLASSE", "Aktiva");
    v.company.set("Ort", "Bonn");
    v.company.set("Firma1", "Muster GmbH");
    v.period = "01.01.2009 - 31.12.2009";
    v.evaluation = "Auswertung in EUR";
    v.corrected = true;
    return v;
}

TEST(ReportValues, NamesAnswerWithTheirComputedValues)
{
    const ReportValues v = filledValues();
    struct Case {
        const char* name;
        const char* value;
    };
    // Names are matched case-insensitively and trimmed. BWA takes indexes 1 to 199, EAR 1 to 1999,
    // UST 0 to 100 and STEUER_SUMME 0 to 20. Outside these ranges, or without a number, BWA and
    // EAR answer "0" and the others answer "". UST N rounds the base to whole units, so 1234.56
    // gives 1235 and 1234.49 gives 1234. S shows the tax with two decimals. Both are right-aligned
    // in ten places.
    const Case cases[] = {
        {"BWA.5_WERT", "1.234,56"},
        {"bwa.1_wert", "100,00"},
        {" BWA.199_WERT ", "letzte"},
        {"BWA.0_WERT", "0"},
        {"BWA.200_WERT", "0"},
        {"BWA.-3_WERT", "0"},
        {"BWA.X_WERT", "0"},
        {"BWA.7_WERT", ""},               // a line without a value
        {"EAR.120_WERT", "4.711,00"},
        {"EAR.1999_WERT", "Ende"},
        {"EAR.121_WERT", "\r"},           // an empty line of the form
        {"EAR.0_WERT", "0"},
        {"EAR.2000_WERT", "0"},
        {"KONTO.KLASSE", "Aktiva"},
        {"KONTO.ART", ""},
        {"UST.81N", "      1235"},
        {"UST.86N", "      1234"},
        {"UST.81S", "    234,57"},
        {"STEUER.66N", "    100,50"},
        {"STEUER.66S", "     19,10"},
        {"STEUER.66B", "    119,60"},     // second base plus second tax
        {"UST.66X", "    119,60"},
        {"UST.100S", "    -12,30"},
        {"UST.0N", "         0"},
        {"UST.101N", ""},
        {"UST.N", ""},
        {"UST.81", "                                              "}, // "81" reads as a width
        {"UST.8A1N", ""},
        {"STEUER_SUMME20", "1234567,80"},
        {"STEUER_SUMME0", "      0,00"},
        {"STEUER_SUMME21", ""},
        {"STEUER_SUMME", ""},
        {"FIRMA.Ort", "Bonn"},
        {"firma.ort", "Bonn"},
        {"FIRMA.Hausfarbe", ""},
        {"ZEITRAUM", "01.01.2009 - 31.12.2009"},
        {"AUSWERTUNG", "Auswertung in EUR"},
        {"BERICHTIGT", "1"},
        {"BELEGE", "0"},
        {"EURO", "1"},
        {"IRGENDWAS", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookupReportValue(v, c.name), QString::fromUtf8(c.value)) << c.name;
}

TEST(ReportValues, VatValuesOfZeroAreEmptyWhenZerosAreSuppressed)
{
    ReportValues v = filledValues();
    v.vat.suppressZeros = true;
    // Turning euro off empties the EURO flag, as the last check shows.
    v.euro = false;
    EXPECT_EQ(lookupReportValue(v, "UST.0N"), "");
    EXPECT_EQ(lookupReportValue(v, "STEUER_SUMME0"), "");
    // With zeros suppressed, a VAT value that shows as zero is blank even when the stored amount
    // is not: 0.4 rounds to the whole number 0.
    v.vat.base[3] = amount("0.4"); // shown as 0
    EXPECT_EQ(lookupReportValue(v, "UST.3N"), "");
    EXPECT_EQ(lookupReportValue(v, "UST.81N"), "      1235");
    EXPECT_EQ(lookupReportValue(v, "EURO"), "");
}

TEST(ReportValues, AWidthSuffixAlignsOrYieldsBlanks)
{
    const ReportValues v = filledValues();
    struct Case {
        const char* name;
        const char* value;
    };
    // A positive width left-aligns the text and a negative width right-aligns it. A width shorter
    // than the text keeps its first or last characters, so 4 gives "1.23" and -4 gives "4,56".
    // Width 0 leaves the text as it is.
    const Case cases[] = {
        {"BWA.5_WERT.-12", "    1.234,56"},
        {"BWA.5_WERT.12", "1.234,56    "},
        {"BWA.5_WERT.4", "1.23"},
        {"BWA.5_WERT.-4", "4,56"},
        {"BWA.5_WERT.0", "1.234,56"},
        {"EAR.120_WERT.-10", "  4.711,00"},
        {"ZEITRAUM.5", "     "},          // any other name with a suffix finds no value
        {"FIRMA.Ort.-3", "   "},
        {"UST.81N.6", "      "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookupReportValue(v, c.name), QString::fromUtf8(c.value)) << c.name;
    // Padding stops after 46 blanks.
    EXPECT_EQ(lookupReportValue(v, "BWA.5_WERT.100"), "1.234,56" + QString(46, ' '));
    EXPECT_EQ(lookupReportValue(v, "BWA.5_WERT.-100"), QString(46, ' ') + "1.234,56");
}

TEST(ReportValues, TemplateLinesGetTheirPlaceholdersFilled)
{
    ReportValues v = filledValues();
    v.company.set("Firma2", "{FIRMA.Firma2}");
    struct Case {
        const char* line;
        const char* filled;
    };
    // Each {...} is replaced through lookupReportValue, and an unknown name is replaced by
    // nothing. A lone "{" stays as text. Replaced text is not scanned again, so Firma2's value
    // "{FIRMA.Firma2}" survives unchanged.
    const Case cases[] = {
        {"Bilanz der {FIRMA.Firma1} in {FIRMA.Ort}", "Bilanz der Muster GmbH in Bonn"},
        {"{ZEITRAUM}", "01.01.2009 - 31.12.2009"},
        {"Zeile {BWA.5_WERT.-12}|", "Zeile     1.234,56|"},
        {"unbekannt: [{NICHTDA}]", "unbekannt: []"},
        {"offen { ohne Ende", "offen { ohne Ende"},
        {"kein Platzhalter", "kein Platzhalter"},
        {"{FIRMA.Firma2}!", "{FIRMA.Firma2}!"}, // a value is never filled again
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillTemplateLine(v, c.line), QString::fromUtf8(c.filled)) << c.line;
    // At most 250 characters remain behind a placeholder.
    const QString longTail(300, 'x');
    // The 300 characters after {EURO} are cut to 250, so the result is "1" followed by 250 x.
    EXPECT_EQ(fillTemplateLine(v, "{EURO}" + longTail), "1" + QString(250, 'x'));
}

TEST(ReportValues, ATemplateFileIsFilledLineByLineAndAMissingOneGivesNothing)
{
    TempDir dir;
    const ReportValues v = filledValues();
    {
        QFile f(dir.filePath("BILANZ.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written by an older system: the Western 8-bit code page, CR LF.
        f.write(QByteArray("Bilanz {FIRMA.Firma1}\r\nZeitraum: {ZEITRAUM}\r\nGr\xF6\xDF" "e {NICHTDA}\r\n"));
    }
    // The 8-bit bytes come out as the umlauts, CR LF line ends become LF, and the last line break
    // is dropped. The unknown placeholder leaves "Größe " with its trailing blank.
    EXPECT_EQ(fillTemplateFile(v, dir.filePath("BILANZ.TXT")),
              QString::fromUtf8("Bilanz Muster GmbH\nZeitraum: 01.01.2009 - 31.12.2009\nGröße "));
    {
        QFile f(dir.filePath("GVRECH.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A UTF-8 file is read correctly as well, as the ü in "für" shows.
        f.write(QString::fromUtf8("Gewinn- und Verlustrechnung für {FIRMA.Ort}\n").toUtf8());
    }
    EXPECT_EQ(fillTemplateFile(v, dir.filePath("GVRECH.TXT")), QString::fromUtf8("Gewinn- und Verlustrechnung für Bonn"));
    // A file that does not exist fills to an empty string rather than failing.
    EXPECT_EQ(fillTemplateFile(v, dir.filePath("UStvor.TXT")), "");
    EXPECT_EQ(fillTemplateFile(v, dir.path()), ""); // a directory is no template
}

} // namespace
} // namespace kx::test
