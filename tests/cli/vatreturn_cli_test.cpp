/*
 * Checks the "ustva" command end to end on a company whose fixture posts one March sale and one
 * April purchase. The JSON output is searched with lineOf, the plain and --text outputs by their
 * text, and the --pdf output through the external pdftotext tool. The period options (--month,
 * --quarter, --year, --from/--to) choose which postings count. Each test picks one and compares
 * the figures against the gross amounts split at 19 %. Conflicting or incomplete options must end
 * with exit code 2.
 */
#include "clirunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// An SKR 03 company in 2009: a sale of 119 gross in March (output tax on
// 1776, line 81), goods of 238 gross in April (input tax on 1576, line 66).
struct VatReturnCli : ::testing::Test {
    CliRunner cli;

    // Runs before each test. It creates and opens a single company, so every later ustva call
    // reads it. The expected figures take the 119 as base 100 plus tax 19, and the 238 as base 200
    // plus tax 38.
    void SetUp() override
    {
        auto r = cli.run({"company", "create", "--firma1", "Steuer GmbH", "--chart", "SKR 03", "--year", "2009",
                          "--steuernummer", "026.234.56789", "--land", "6"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        for (const QStringList& p : {QStringList{"2009-03-10", "1200", "8400", "119"},
                                     QStringList{"2009-04-01", "3400", "1200", "238"}}) {
            r = cli.run({"post", "--date", p[0], "--debit", p[1], "--credit", p[2], "--amount", p[3]});
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }

    QJsonObject json(const QStringList& args)
    {
        // Every call gets --json ahead of the caller's options. It uses EXPECT, since gtest's
        // ASSERT cannot be used in a function that returns a value: a failed run is reported and
        // its output is still parsed.
        const auto r = cli.run(QStringList{"ustva", "--json"} + args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.json().object();
    }
};

// The text of a PDF file, page by page (form feeds between them).
QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // Gives empty text when pdftotext cannot run, takes over 30 seconds or fails. The page checks
    // then stop at the page count with the poppler-utils hint.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The return line n of a JSON return, empty when the return leaves it out.
QJsonObject lineOf(const QJsonObject& vatReturn, int n)
{
    // The first entry whose Zeile equals n wins. A missing Zeilen array also gives an empty
    // object.
    for (const QJsonValue& v : vatReturn.value("Zeilen").toArray())
        if (v.toObject().value("Zeile").toInt() == n)
            return v.toObject();
    return {};
}

TEST_F(VatReturnCli, LinesSumsResultAndPeriod)
{
    const QJsonObject first = json({"--quarter", "1"});
    EXPECT_EQ(lineOf(first, 81), (QJsonObject{{"Zeile", 81},
                                              {"Bemessungsgrundlage", 100},
                                              {"Steuer", 19},
                                              {"BemessungsgrundlageGebucht", 100},
                                              {"SteuerGebucht", 19}}));
    EXPECT_TRUE(lineOf(first, 66).isEmpty()) << "April is outside the first quarter";
    EXPECT_TRUE(lineOf(first, 0).isEmpty());
    EXPECT_EQ(first.value("Umsatzsteuerueberschuss").toDouble(), 19);
    EXPECT_EQ(first.value("Summen").toObject().value("Summe1").toDouble(), 19);
    EXPECT_EQ(first.value("Zeitraum").toObject(),
              (QJsonObject{{"Von", "2009-01-01"}, {"Bis", "2009-03-31"}, {"Bezeichnung", "I. Quartal 2009"}}));
    EXPECT_EQ(first.value("Zeitraumkennzahl").toString(), "0941");
    // The list's heading is no hint: without faulty postings there is none.
    EXPECT_EQ(first.value("Hinweise").toArray(), QJsonArray());

    const QJsonObject year = json({});
    EXPECT_EQ(year, json({"--year", "2009"}));
    EXPECT_EQ(lineOf(year, 66).value("Steuer").toDouble(), 38);
    // Whole year: output tax 19 minus input tax 38 gives -19, shown both as the surplus and as
    // Summe10.
    EXPECT_EQ(year.value("Umsatzsteuerueberschuss").toDouble(), -19) << "the input tax exceeds the output tax: a refund";
    EXPECT_EQ(year.value("Summen").toObject().value("Summe10").toDouble(), -19);
    EXPECT_EQ(year.value("Zeitraumkennzahl").toString(), "0919");

    // A free --from/--to range has no period code, so Zeitraumkennzahl is empty.
    const QJsonObject april = json({"--from", "2009-04-01", "--to", "2009-04-30", "--zero-blank"});
    EXPECT_EQ(april.value("Zeitraumkennzahl").toString(), "");
    EXPECT_EQ(lineOf(april, 66).value("BemessungsgrundlageGebucht").toDouble(), 200);
    const QJsonValue zero = lineOf(april, 83).value("Bemessungsgrundlage");
    EXPECT_TRUE(zero.isDouble() && zero.toDouble() == 0) << "--zero-blank blanks the text, JSON keeps the number";
}

TEST_F(VatReturnCli, TextOutputAndRefusals)
{
    const auto text = cli.run({"ustva", "--month", "3", "--corrected"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("ZEITRAUM: März 2009")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("berichtigte Anmeldung: ja"));
    EXPECT_TRUE(text.out.contains("Zeile 81: Bemessungsgrundlage 100  Steuer 19.00"));
    EXPECT_FALSE(text.out.contains("Zeile 66"));
    EXPECT_TRUE(text.out.contains("Umsatzsteuerüberschuß: 19.00"));

    // Refused as usage errors: a month past 12, a month with a quarter, a range without an end,
    // and a stray argument.
    for (const QStringList& wrong : {QStringList{"--month", "13"}, QStringList{"--month", "1", "--quarter", "1"},
                                     QStringList{"--from", "2009-01-01"}, QStringList{"extra"}}) {
        const auto r = cli.run(QStringList{"ustva"} + wrong);
        EXPECT_EQ(r.exitCode, 2) << wrong.join(' ').toStdString();
    }
}

// --text fills the delivered template: the head, line 81 with its base and
// tax, the amount payable; zero values blank on request. The switch may
// stand anywhere on the line.
TEST_F(VatReturnCli, TheTextVersionIsTheFilledTemplate)
{
    const auto march = cli.run({"ustva", "--text", "--month", "3", "--corrected"});
    ASSERT_EQ(march.exitCode, 0) << march.err.toStdString();
    const QStringList lines = march.out.split('\n');
    // Shadows the file-level lineOf. It finds a template line by how it starts and collapses its
    // blanks so column padding does not matter. It returns an empty string when no line matches.
    const auto lineOf = [&lines](const QString& start) {
        for (const QString& line : lines)
            if (line.startsWith(start))
                return line.simplified();
        return QString();
    };
    EXPECT_EQ(lines.first(), "Steuer GmbH");
    EXPECT_EQ(lineOf("  Zeitraum:"), "Zeitraum: März 2009");
    EXPECT_EQ(lineOf("  Steuernummer:"), "Steuernummer: 026.234.56789");
    EXPECT_EQ(lineOf("  Berichtigte Anmeldung:"), "Berichtigte Anmeldung: 1 (1 = ja)");
    EXPECT_EQ(lineOf("81  "), "81 zum Steuersatz von 19 % 100 19,00");
    EXPECT_EQ(lineOf("86  "), "86 zum Steuersatz von 7 % 0 0,00");
    EXPECT_TRUE(lineOf("    bzw. verbleibender").endsWith(" 19,00")) << march.out.toStdString();
    EXPECT_FALSE(march.out.contains('{'));

    const auto blank = cli.run({"ustva", "--month", "3", "--zero-blank", "--text"});
    ASSERT_EQ(blank.exitCode, 0) << blank.err.toStdString();
    EXPECT_TRUE(blank.out.contains("81  zum Steuersatz von 19 %")) << blank.out.toStdString();
    EXPECT_TRUE(blank.out.contains(QRegularExpression("\n86  zum Steuersatz von 7 % *\n"))) << "no zeros on line 86";

    // The user's own template in the program directory wins.
    QFile own(QDir(cli.data()).filePath("UStvor.TXT"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("Zahllast {STEUER_SUMME20}\n");
    own.close();
    const auto mine = cli.run({"ustva", "--month", "3", "--text"});
    // The placeholder becomes the amount with a decimal comma, padded on the left, and nothing
    // else of the delivered template is left.
    EXPECT_EQ(mine.out, "Zahllast      19,00\n");
}

// --pdf prints both pages of the period year's form into one PDF, front
// first, with the computed figures; a year without its own edition prints
// the generic pages.
TEST_F(VatReturnCli, ThePdfHoldsBothPagesOfTheYearsForm)
{
    const QString pdf = QDir(cli.home()).filePath("ustva.pdf");
    const auto r = cli.run({"--format", "json", "ustva", "--quarter", "1", "--corrected", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject done = r.json().object();
    EXPECT_EQ(done.value("Projekt").toString(), "UST_ZEM_2009_1.CRD, UST_ZEM_2009_2.CRD");
    EXPECT_EQ(done.value("Seiten").toInt(), 2);
    // pdftotext puts form feeds between pages; skipping empty parts drops any empty piece after
    // the last page.
    const QStringList pages = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2) << "pdftotext (poppler-utils) is needed";
    EXPECT_TRUE(pages[0].contains("Umsatzsteuer-Voranmeldung 2009"));
    EXPECT_TRUE(pages[0].contains("I. Quartal 2009"));
    // simplified() joins the form's boxes with single spaces, so the tax number, given with dots,
    // is looked for with slashes next to the period code.
    EXPECT_TRUE(pages[0].simplified().contains("11 026/234/56789 57 0941")) << "the tax number with the period's code";
    EXPECT_TRUE(pages[0].contains("Steuer GmbH"));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(" 81 +100 +19,00"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QRegularExpression(" 10 +1\n"))) << "corrected return";
    EXPECT_TRUE(pages[0].contains(QRegularExpression(" 22 +0\n"))) << "no documents";
    EXPECT_TRUE(pages[1].contains("Rückseite"));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(" 83 +19,00"))) << pages[1].toStdString();

    // A second runner with its own data home makes a 2012 company, whose PDF must use the generic
    // form files UST_ZEM1 and UST_ZEM2.
    CliRunner later;
    ASSERT_EQ(later.run({"company", "create", "--firma1", "Später GmbH", "--chart", "SKR 03", "--year", "2012"}).exitCode, 0);
    ASSERT_EQ(later.run({"company", "open", "1"}).exitCode, 0);
    const QString generic = QDir(later.home()).filePath("2012.pdf");
    const auto g = later.run({"--format", "json", "ustva", "--month", "1", "--pdf", generic});
    ASSERT_EQ(g.exitCode, 0) << g.err.toStdString();
    EXPECT_EQ(g.json().object().value("Projekt").toString(), "UST_ZEM1.CRD, UST_ZEM2.CRD");
    EXPECT_TRUE(pdfText(generic).contains("Januar 2012"));
}

TEST_F(VatReturnCli, OneOutputAtATime)
{
    const QString pdf = QDir(cli.home()).filePath("x.pdf");
    for (const QStringList& wrong : {QStringList{"--text", "--pdf", pdf}, QStringList{"--json", "--text"},
                                     QStringList{"--json", "--pdf", pdf}}) {
        const auto r = cli.run(QStringList{"ustva"} + wrong);
        EXPECT_EQ(r.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("nur eines")) << r.err.toStdString();
    }
    // The refusal comes before any file is written, so the named PDF never appears.
    EXPECT_FALSE(QFile::exists(pdf));
}
