/*
 * Checks the financial statements of the command-line program (balance sheet, profit and loss, and
 * cash-basis accounts) on one small year. Before each test, the StatementCli fixture creates and
 * opens a company with three postings. json runs a command with JSON output, and printedPages
 * prints to PDF and reads the text back with pdftotext, one string per page. lineWith, rightEdge
 * and expectSameRightEdge find a line by its words and compare where right-aligned amounts end.
 */
#include "clirunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <cstdlib>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// A company on the SKR 03 chart with capital, a sale with output VAT in June
// and rent with input VAT in July.
struct StatementCli : testing::Test {
    CliRunner cli;

    void SetUp() override
    {
        ASSERT_EQ(cli.run({"company", "create", "--firma1", "Statement GmbH", "--chart", "SKR 03", "--year", "2009"})
                      .exitCode,
                  0);
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        // These postings give the figures all tests use: capital 5000 into the bank; a sale of
        // 1190 gross, split into 1000 revenue and 190 output VAT; and rent of 300 gross, split
        // into 252.10 expense and 47.90 input VAT. The bank ends at 5000 + 1190 − 300 = 5890 and
        // the profit at 1000 − 252.10 = 747.90.
        const QList<QStringList> postings = {
            {"--date", "2009-01-02", "--debit", "1200", "--credit", "880", "--amount", "5000"},
            {"--date", "2009-06-30", "--debit", "1200", "--credit", "8400", "--amount", "1190"},
            {"--date", "2009-07-30", "--debit", "4210", "--credit", "1200", "--amount", "300"},
        };
        for (const QStringList& p : postings) {
            const auto r = cli.run(QStringList{"post"} + p);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }

    QJsonObject json(const QStringList& args)
    {
        // Prepends --format json; a non-zero exit fails the test, and the output is parsed all the
        // same.
        const auto r = cli.run(QStringList{"--format", "json"} + args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.json().object();
    }

    // The statement printed to a PDF and read back by pdftotext (poppler)
    // with its layout kept: one string per page.
    QStringList printedPages(const QStringList& args)
    {
        const QString pdf = QDir(cli.home()).filePath("statement.pdf");
        // The old PDF is removed first, so a failing run cannot leave the previous statement to be
        // read back.
        QFile::remove(pdf);
        const auto r = cli.run(args + QStringList{"--pdf", pdf});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QProcess p;
        // -layout keeps the columns as spaces, which rightEdge depends on; "-" sends the text to
        // standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // A missing, slow or failing pdftotext gives an empty list, which the tests turn into a
        // failure that names poppler-utils.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        // pdftotext ends each page with a form feed, so the split leaves a trailing empty piece,
        // which the loop drops.
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
};

// The line of a page that holds text, blanks between words made single.
QString lineWith(const QString& page, const QString& text)
{
    // Matches on the simplified line but returns it as laid out, so the column positions stay for
    // rightEdge. The first match wins; no match gives an empty string.
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (line.simplified().contains(text))
            return line;
    return {};
}

// Where the last character of the line stands: right-aligned amounts end
// in the same column.
qsizetype rightEdge(const QString& line) { return line.trimmed().isEmpty() ? -1 : line.lastIndexOf(QRegularExpression("\\S")); }

// Right-aligned: the text reader may place bold and plain figures one
// column apart, never more.
void expectSameRightEdge(const QString& a, const QString& b)
{
    // A blank line gives -1 and fails here, so two missing lines cannot pass as equal edges.
    EXPECT_NE(rightEdge(a), -1) << a.toStdString();
    EXPECT_LE(std::abs(rightEdge(a) - rightEdge(b)), 1) << a.toStdString() << "\n" << b.toStdString();
}

TEST_F(StatementCli, StatementsAnswerWithTheirLinesAndTotals)
{
    const QJsonObject sheet = json({"balance-sheet"});
    // Bank 5890 + input VAT 47.90 against capital 5000, output VAT 190 and the profit 747.90.
    const QJsonObject assets = sheet["Aktiva"].toObject();
    const QJsonObject liabilities = sheet["Passiva"].toObject();
    EXPECT_DOUBLE_EQ(assets["Summe"].toDouble(), 5937.90);
    EXPECT_DOUBLE_EQ(liabilities["Summe"].toDouble(), 5937.90);
    EXPECT_EQ(sheet["Zeitraum"].toObject().value("Bezeichnung").toString(), "Gesamtjahr 2009");
    // The lines as values: the bank's account line and the year's result
    // the statement adds among the equity accounts.
    const auto find = [](const QJsonObject& side, const auto& test) {
        // Gives the first line of the side that passes the test, or an empty object when none
        // does.
        for (const QJsonValue& v : side["Zeilen"].toArray())
            if (test(v.toObject()))
                return v.toObject();
        return QJsonObject();
    };
    const QJsonObject bank = find(assets, [](const QJsonObject& l) { return l["Kontonummer"].toInt() == 1200; });
    // The bank's account line sits at level 4 and a side's first line at level 1. The profit line
    // has a null account number because no account carries it.
    EXPECT_EQ(bank["Ebene"].toInt(), 4);
    EXPECT_DOUBLE_EQ(bank["Betrag"].toDouble(), 5890);
    const QJsonObject profit =
        find(liabilities, [](const QJsonObject& l) { return l["Text"].toString() == "Jahresüberschuß / Jahresfehlbetrag"; });
    EXPECT_TRUE(profit["Kontonummer"].isNull());
    EXPECT_DOUBLE_EQ(profit["Betrag"].toDouble(), 747.90);
    EXPECT_EQ(assets["Zeilen"].toArray().first().toObject()["Ebene"].toInt(), 1) << "a side starts with a position";
    const auto sheetText = cli.run({"balance-sheet"});
    EXPECT_TRUE(sheetText.out.contains("Summe der Aktiva : 5.937,90\n"));
    EXPECT_TRUE(sheetText.out.contains("  Zeitraum: Gesamtjahr 2009\n")) << "the template is filled";

    const struct {
        QStringList period;
        double result;
    } cases[] = {{{}, 747.90}, {{"--month", "6"}, 1000}, {{"--quarter", "3"}, -252.10},
                 {{"--from", "2009-07-01", "--to", "2009-12-31"}, -252.10}, {{"--year", "2009"}, 747.90}};
    // June holds only the sale, 1000. The third quarter, and July to December, hold only the rent,
    // -252.10. No period and --year 2009 both take the whole year, 747.90.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(json(QStringList{"pl"} + c.period)["Jahresueberschuss"].toDouble(), c.result)
            << c.period.join(' ').toStdString();

    // The text output is the statement itself; the coarse one lists no accounts.
    const auto text = cli.run({"pl", "--depth", "1"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // The text output spells the result Jahresüberschuß, unlike the PDF's
    // Jahresüberschuss/Jahresfehlbetrag.
    EXPECT_TRUE(text.out.contains("Jahresüberschuß : 747,90\n"));
    EXPECT_FALSE(text.out.contains("8400 Erlöse"));
}

TEST_F(StatementCli, CashBasisGivesTheFormLinesAndPrintsTheFormPages)
{
    const QJsonObject cash = json({"cash-basis"});
    // Output VAT counts as a receipt and input VAT as a payment.
    EXPECT_DOUBLE_EQ(cash["Jahresueberschuss"].toDouble(), 890);
    // The form lines are keyed by their number as text, so each check reads one line's amount.
    QJsonObject ear;
    for (const QJsonValue& v : cash["Formularzeilen"].toArray())
        ear.insert(QString::number(v.toObject()["Zeile"].toInt()), v.toObject()["Betrag"]);
    // The expected amounts are the sale's 1000 net, its 190 VAT, their sum of 1190, and the result
    // of 890, which is 1190 received less 300 paid.
    EXPECT_DOUBLE_EQ(ear["112"].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(ear["140"].toDouble(), 190);
    EXPECT_DOUBLE_EQ(ear["159"].toDouble(), 1190);
    EXPECT_DOUBLE_EQ(ear["219"].toDouble(), 890);
    EXPECT_TRUE(cli.run({"cash-basis"}).out.contains("\n  Einnahme - Ausgaberechnung\n"));

    const QString pdf = QDir(cli.home()).filePath("ear.pdf");
    const auto form = cli.run({"--format", "json", "cash-basis", "--pdf", pdf});
    ASSERT_EQ(form.exitCode, 0) << form.err.toStdString();
    EXPECT_EQ(form.json().object()["Seiten"].toInt(), 4) << "the four pages of the 2009 edition";
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reads only the first five bytes, to check the PDF header.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));

    const QString sheetPdf = QDir(cli.home()).filePath("bilanz.pdf");
    const auto sheet = cli.run({"balance-sheet", "--depth", "2", "--pdf", sheetPdf});
    ASSERT_EQ(sheet.exitCode, 0) << sheet.err.toStdString();
    EXPECT_TRUE(QFile::exists(sheetPdf));
}

TEST_F(StatementCli, ProfitAndLossPrintsAsAReportPage)
{
    const QStringList year = printedPages({"pl"});
    ASSERT_FALSE(year.isEmpty()) << "pdftotext (poppler-utils) is needed";
    const QString page = year.first();
    EXPECT_TRUE(page.contains("Gewinn- und Verlustrechnung"));
    EXPECT_TRUE(page.contains("Zeitraum: Gesamtjahr 2009"));
    EXPECT_EQ(page.count("Statement GmbH"), 1) << "the company heads the page once";
    EXPECT_FALSE(page.contains("====")) << page.toStdString();
    EXPECT_FALSE(page.contains(QString::fromUtf8("…"))) << "no caption is cut";
    // The result is the last line, headed for the whole year.
    const QString result = lineWith(page, "Jahresüberschuss/Jahresfehlbetrag");
    ASSERT_FALSE(result.isEmpty()) << page.toStdString();
    EXPECT_TRUE(result.trimmed().endsWith("747,90")) << result.toStdString();
    // The result line comes after the revenue account 8400 on the page.
    EXPECT_GT(page.indexOf("Jahresüberschuss/Jahresfehlbetrag"), page.indexOf("8400"));
    EXPECT_FALSE(page.contains("Jahresüberschuß"));
    // Accounts and positions: German amounts, right-aligned in one column.
    const QString revenue = lineWith(page, "8400");
    EXPECT_TRUE(revenue.trimmed().endsWith("1.000,00")) << revenue.toStdString();
    expectSameRightEdge(revenue, result);
    expectSameRightEdge(lineWith(page, "4210"), result);
    // "nur bebuchte Konten" (the default): no line of nothing booked.
    EXPECT_FALSE(page.contains("unfertigen Erzeugnissen")) << page.toStdString();
    // No line may end in a bare 0,00. The leading whitespace keeps 1.000,00 from matching, because
    // its 0,00 follows a dot.
    EXPECT_FALSE(QRegularExpression("\\s0,00\\s*$", QRegularExpression::MultilineOption).match(page).hasMatch())
        << page.toStdString();

    // Every account: the zero lines are printed, and the longest caption
    // wraps instead of being cut.
    const QString all = printedPages({"pl", "--all-accounts"}).join('\n');
    EXPECT_TRUE(all.simplified().contains("Erhöhung oder Verminderung des Bestands an fertigen und unfertigen Erzeugnissen"))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QRegularExpression("\\s0,00\\s*$", QRegularExpression::MultilineOption)));
    EXPECT_FALSE(all.contains(QString::fromUtf8("…")));

    // A part of the year names its result after the period.
    const struct {
        QStringList period;
        const char* heading;
        const char* amount;
    } parts[] = {{{"--month", "6"}, "Monatsergebnis", "1.000,00"},
                 {{"--from", "2009-06-01", "--to", "2009-06-30"}, "Monatsergebnis", "1.000,00"},
                 {{"--quarter", "3"}, "Periodenergebnis", "-252,10"}};
    // Each heading's line must end in its amount, and the whole-year heading must not appear. A
    // month given by --month or by --from/--to is named Monatsergebnis either way.
    for (const auto& part : parts) {
        const QString text = printedPages(QStringList{"pl"} + part.period).join('\n');
        SCOPED_TRACE(part.heading);
        const QString line = lineWith(text, QString::fromUtf8(part.heading));
        EXPECT_TRUE(line.trimmed().endsWith(QLatin1String(part.amount))) << text.toStdString();
        EXPECT_FALSE(text.contains("Jahresüberschuss"));
    }
}

TEST_F(StatementCli, BalanceSheetPrintsBothSidesWithTheirTotals)
{
    const QStringList pages = printedPages({"balance-sheet"});
    ASSERT_FALSE(pages.isEmpty()) << "pdftotext (poppler-utils) is needed";
    const QString text = pages.join('\n');
    EXPECT_TRUE(pages.first().contains("Bilanz"));
    // Every page, not only the first, carries the company once.
    for (const QString& page : pages)
        EXPECT_EQ(page.count("Statement GmbH"), 1);
    EXPECT_FALSE(text.contains("===="));
    EXPECT_FALSE(text.contains("-----"));
    const QString assets = lineWith(text, "Summe der Aktiva");
    const QString liabilities = lineWith(text, "Summe der Passiva");
    EXPECT_TRUE(assets.trimmed().endsWith("5.937,90")) << text.toStdString();
    EXPECT_TRUE(liabilities.trimmed().endsWith("5.937,90"));
    // Both totals and the bank's line end in the same column, within the one column allowed.
    expectSameRightEdge(assets, liabilities);
    expectSameRightEdge(lineWith(text, "1200 Bank"), assets);
    // The order on the page is the Aktiva heading, its total, then Passiva.
    EXPECT_LT(text.indexOf("Aktiva"), text.indexOf("Summe der Aktiva"));
    EXPECT_LT(text.indexOf("Summe der Aktiva"), text.indexOf("Passiva"));
    EXPECT_FALSE(QRegularExpression("\\s0,00\\s*$", QRegularExpression::MultilineOption).match(text).hasMatch())
        << text.toStdString();
}

TEST_F(StatementCli, WrongChoicesAreRefused)
{
    const struct {
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {{"balance-sheet", "--month", "6"}, 2, "ganze Geschäftsjahr"},
        {{"pl", "--month", "13"}, 2, "--month"},
        {{"pl", "--month", "6", "--quarter", "2"}, 2, "nur einen Zeitraum"},
        {{"pl", "--depth", "4"}, 2, "--depth"},
        {{"pl", "--from", "2009-07-01", "--to", "2009-06-01"}, 2, ""},
        {{"pl", "--year", "2010"}, 1, "2009"},
    };
    // Exit 2 refuses the options themselves; exit 1 comes from a valid call for a year the company
    // lacks. The empty message for --from after --to checks only the exit code, because every
    // string contains the empty one.
    for (const auto& c : cases) {
        const auto r = cli.run(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}

} // namespace
