/*
 * Tests the statements command on an SKR 03 company with four postings made through the command
 * line. The fixture's accounts() runs the command in JSON, checks that the output is byte for byte
 * the indented form of the parsed document, and returns the "Konten" array; linesOf flattens one
 * account's lines into comparable text. The tests cover filtering by period, account range, scope
 * and group, the refused options, PDF page counts with and without a new page per account, and a
 * 50,000-posting period read under a memory limit.
 */
#include "clirunner.h"

#include "store/database.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace kx::test {
namespace {

// A company on SKR 03: the bank's opening balance, a sale on the receivables
// account with automatic output tax, rent with automatic input tax, and the
// payment of the sale.
struct AccountStatementCli : ::testing::Test {
    CliRunner cli;

    // Each row is date, debit, credit, gross amount, document and text. The 119 sale splits into
    // 100 net on 8400 and 19 output tax on 1776, as the separate view below shows.
    void SetUp() override
    {
        ASSERT_EQ(cli.run({"company", "create", "--firma1", "Auszug GmbH", "--chart", "SKR 03", "--year", "2009"}).exitCode, 0);
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        const QList<QStringList> postings = {
            {"2009-01-02", "1200", "9000", "5000", "EB1", "Eröffnung Bank"},
            {"2009-03-10", "1400", "8400", "119", "R1", "Rechnung 4711"},
            {"2009-06-15", "4210", "1200", "119", "E1", "Miete Juni"},
            {"2009-06-20", "1200", "1400", "119", "Z1", "Zahlung Rechnung 4711"},
        };
        for (const QStringList& p : postings) {
            const auto r = cli.run({"post", "--date", p[0], "--debit", p[1], "--credit", p[2], "--amount", p[3], "--doc",
                                    p[4], "--text", p[5]});
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }

    QJsonArray accounts(const QStringList& options)
    {
        const auto r = cli.run(QStringList{"--format", "json", "statements"} + options);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Written account by account and line by line, yet the bytes of the
        // whole document.
        EXPECT_EQ(r.out.toUtf8(), r.json().toJson(QJsonDocument::Indented)) << options.join(' ').toStdString();
        return r.json().object().value("Konten").toArray();
    }
};

// One line reads "date document contra-account debit/credit", with " X" for automatic lines, e.g.
// "2009-06-20 Z1 1200 0/119"; lines are joined with " | ".
QString linesOf(const QJsonObject& account)
{
    QStringList lines;
    for (const QJsonValue& v : account.value("Zeilen").toArray()) {
        const QJsonObject l = v.toObject();
        // The two-string arg fills %1 and %2; each later arg fills the lowest placeholder left.
        // Doubles print in their shortest form, so 119.0 becomes "119".
        lines << QStringLiteral("%1 %2 %3 %4/%5%6")
                     .arg(l.value("Datum").toString(), l.value("Buchungsnummer").toString())
                     .arg(l.value("Gegenkonto").toInteger())
                     .arg(l.value("Soll").toDouble())
                     .arg(l.value("Haben").toDouble())
                     .arg(l.value("Automatik").toBool() ? QStringLiteral(" X") : QString());
    }
    return lines.join(" | ");
}

TEST_F(AccountStatementCli, JsonGivesOpeningLinesAndTotalsPerAccount)
{
    // Before June the receivable holds the March sale of 119; the June payment credits 119,
    // leaving a new balance of 0.
    const QJsonArray june = accounts({"--month", "6", "--range", "1400-1400"});
    ASSERT_EQ(june.size(), 1);
    const QJsonObject receivables = june.first().toObject();
    EXPECT_EQ(receivables.value("Kontonummer").toInteger(), 1400);
    EXPECT_EQ(receivables.value("Anfangsbestand").toDouble(), 119.0);
    EXPECT_EQ(linesOf(receivables), "2009-06-20 Z1 1200 0/119");
    const QJsonObject totals = receivables.value("Summen").toObject();
    EXPECT_EQ(totals.value("Soll").toDouble(), 0.0);
    EXPECT_EQ(totals.value("Haben").toDouble(), 119.0);
    EXPECT_EQ(totals.value("SaldoNeu").toDouble(), 0.0);

    // Without a period the whole year is shown, with the sale split into its net and tax lines.
    const QJsonArray separate = accounts({"--range", "1400-1400", "--vat-separate"});
    ASSERT_EQ(separate.size(), 1);
    EXPECT_EQ(linesOf(separate.first().toObject()),
              "2009-03-10 R1 8400 100/0 | 2009-03-10 R1 1776 19/0 X | 2009-06-20 Z1 1200 0/119");

    // The output tax account shows the automatic amount marked "X"; credit-natured.
    const QJsonArray tax = accounts({"--range", "1776-1776", "--order", "date", "--scope", "batch"});
    ASSERT_EQ(tax.size(), 1);
    EXPECT_EQ(linesOf(tax.first().toObject()), "2009-03-10 R1 1400 0/19 X");
    EXPECT_EQ(tax.first().toObject().value("Summen").toObject().value("SaldoNeu").toDouble(), 19.0);

    // The command line stores batch postings: there are no dialog postings.
    EXPECT_TRUE(accounts({"--range", "1200-1200", "--scope", "dialog"}).isEmpty());
    // Sachkonten without the zero accounts: exactly the ones that moved.
    QList<qint64> moved;
    // 1776 (March) and 9000 (January) are listed for the second quarter as well, and 1576 appears
    // beside the rent's 4210.
    for (const QJsonValue& a : accounts({"--group", "1", "--quarter", "2"}))
        moved << a.toObject().value("Kontonummer").toInteger();
    EXPECT_EQ(moved, (QList<qint64>{1200, 1400, 1576, 1776, 4210, 8400, 9000}));
}

// Each malformed option ends with exit code 2. A range that is no account number is accepted with
// exit 0, a warning on stderr and an empty list.
TEST_F(AccountStatementCli, RefusedOptionsAndARangeThatIsNoNumber)
{
    struct Case {
        QStringList options;
        int exitCode;
        const char* inError;
    };
    const Case cases[] = {
        {{"--order", "betrag"}, 2, "--order erwartet"},
        {{"--month", "13"}, 2, "--month erwartet"},
        {{"--month", "1", "--quarter", "1"}, 2, "nur einen Zeitraum"},
        {{"--from", "2009-07-01", "--to", "2009-06-01"}, 2, ""},
        {{"--group", "4"}, 2, "--group erwartet"},
        {{"--range", "1000 OR 1=1"}, 0, "keine Kontonummer"},
    };
    for (const Case& c : cases) {
        const auto r = cli.run(QStringList{"--format", "json", "statements"} + c.options);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.options.join(' ').toStdString() << r.err.toStdString();
        // An empty expected text is contained in any output, so the reversed-dates case checks
        // only the exit code.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.inError))) << r.err.toStdString();
        if (c.exitCode == 0)
            EXPECT_TRUE(r.json().object().value("Konten").toArray().isEmpty());
    }
}

TEST_F(AccountStatementCli, PrintsThroughTheLayoutWithANewPagePerAccountWhenAsked)
{
    TempDir out;
    // Printed one after another, the group 1 accounts fill 2 pages; with --new-page each account
    // starts a page, giving 7.
    const auto flowing = cli.run({"statements", "--group", "1", "--pdf", out.filePath("a.pdf")});
    ASSERT_EQ(flowing.exitCode, 0) << flowing.err.toStdString();
    EXPECT_TRUE(flowing.out.contains("Seiten: 2")) << flowing.out.toStdString();
    QFile pdf(out.filePath("a.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with the bytes "%PDF".
    EXPECT_TRUE(pdf.read(4) == "%PDF");

    const auto perAccount = cli.run({"statements", "--group", "1", "--new-page", "--pdf", out.filePath("b.pdf")});
    ASSERT_EQ(perAccount.exitCode, 0) << perAccount.err.toStdString();
    EXPECT_TRUE(perAccount.out.contains("Seiten: 7")) << perAccount.out.toStdString();
}

// The statements held every line of the period, and the JSON of an account
// was built whole before it was written: 300 MB for 100,000 lines of one
// account, 10 GB for a year of a million postings. The lines are now
// written as they are read; 50,000 lines stay under a data limit of 80 MB,
// which the old way exceeded.
TEST_F(AccountStatementCli, AYearsLinesStreamUnderAMemoryLimit)
{
    constexpr int postings = 50000;
    {
        // The inner scope closes this database before the command runs.
        Database year(cli.data() + "/MAN1/2009");
        // The recursive query yields i from 1 to 50,000: each row debits 1 to 1200 with document
        // "M" followed by i, and a sort key padded to nine digits, so M2 sorts before M10.
        ASSERT_TRUE(year.exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, Buchungsnummer, "
                              "BuchungsnummerSort, Buchungstext, Datum, Art) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                              "SELECT 1200, 8400, 1, 1, 0, 'M' || i, printf('M%09d', i), 'Kasse ' || i, "
                              "'2009-08-01', 0 FROM n",
                              {postings}))
            << year.lastError().toStdString();
    }
    const QStringList args = {"--format", "json", "statements", "--range", "1200-1200", "--from", "2009-06-01",
                              "--to", "2009-12-31", "--order", "doc"};
    // The hook sets the soft and hard data limit of the run to 80 << 20 = 83,886,080 bytes.
    const auto r = cli.runLimited(args, [] {
        const rlimit limit{80L << 20, 80L << 20};
        setrlimit(RLIMIT_DATA, &limit);
    });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonDocument doc = r.json();
    EXPECT_EQ(r.out.toUtf8(), doc.toJson(QJsonDocument::Indented));
    const QJsonArray accounts = doc.object().value("Konten").toArray();
    ASSERT_EQ(accounts.size(), 1);
    const QJsonObject bank = accounts.first().toObject();
    // By document number, as chosen: the rent (E1), the new postings (M...), the payment (Z1).
    const QJsonArray lines = bank.value("Zeilen").toArray();
    // 50,002 lines: the June rent, the 50,000 new postings and the payment. The January opening
    // falls before --from and is counted in the opening balance of 5000.
    ASSERT_EQ(lines.size(), postings + 2);
    EXPECT_EQ(lines.first().toObject().value("Buchungsnummer").toString(), "E1");
    EXPECT_EQ(lines[1].toObject().value("Buchungsnummer").toString(), "M1");
    // Index 50,000 is the last of the M postings, after E1 at 0 and M1 at 1.
    EXPECT_EQ(lines[postings].toObject().value("Buchungsnummer").toString(), "M50000");
    EXPECT_EQ(lines.last().toObject().value("Buchungsnummer").toString(), "Z1");
    const QJsonObject totals = bank.value("Summen").toObject();
    EXPECT_EQ(bank.value("Anfangsbestand").toDouble(), 5000.0);
    // Debit 50,000 × 1 + 119 payment = 50,119; credit 119 rent; new balance 5000 + 50,119 − 119 =
    // 55,000.
    EXPECT_EQ(totals.value("Soll").toDouble(), 50119.0);
    EXPECT_EQ(totals.value("Haben").toDouble(), 119.0);
    EXPECT_EQ(totals.value("SaldoNeu").toDouble(), 55000.0);
}

} // namespace
} // namespace kx::test
