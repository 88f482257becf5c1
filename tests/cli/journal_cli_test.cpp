/*
 * Tests the journal command through the CLI runner against one company with three postings. The
 * checks cover the order of rows, the filters for period, account, scope and cost centre with
 * their totals, printing to PDF and the refused calls, and that streamed PDF and JSON output match
 * the output of the whole job. The fixture posts only through the program itself. The json and
 * texts helpers run journal with --format json and pull out the posting texts in row order, so
 * most checks compare short lists of texts. One test writes rows straight into the year's database
 * before the CLI reads them.
 */
#include "clirunner.h"

#include "store/database.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

// A company on SKR 03 with three postings: two sales with output tax in
// June (one with cost centre 100), and a batch posting of rent in July.
struct JournalCli : ::testing::Test {
    CliRunner cli;

    void SetUp() override
    {
        ASSERT_EQ(cli.run({"company", "create", "--firma1", "Journal GmbH", "--chart", "SKR 03", "--year", "2009"})
                      .exitCode,
                  0);
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        // The gross amounts 1190 and 238 on 8400 carry 19 % tax, which gives net 1000 and 200 and
        // tax 190 and 38. Verkauf A alone carries cost centre 100.
        const QList<QStringList> postings = {
            {"--date", "2009-06-10", "--debit", "1200", "--credit", "8400", "--amount", "1190", "--text", "Verkauf A",
             "--kind", "dialog", "--cost1", "100"},
            {"--date", "2009-06-20", "--debit", "1200", "--credit", "8400", "--amount", "238", "--text", "Verkauf B",
             "--kind", "dialog"},
            {"--date", "2009-07-01", "--debit", "4210", "--credit", "1200", "--amount", "500", "--text", "Miete",
             "--kind", "batch"},
        };
        for (const QStringList& p : postings) {
            const auto r = cli.run(QStringList{"post"} + p);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }

    // The helper uses EXPECT rather than ASSERT, so it still returns the parsed object and lets
    // the caller's comparison report what went wrong.
    QJsonObject json(const QStringList& args)
    {
        const auto r = cli.run(QStringList{"--format", "json", "journal"} + args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.json().object();
    }

    // The texts come back in the order of the rows, so comparing lists checks both the selection
    // and the sort.
    static QStringList texts(const QJsonObject& o)
    {
        QStringList out;
        for (const QJsonValue& row : o.value("Buchungen").toArray())
            out.append(row.toObject().value("Buchungstext").toString());
        return out;
    }
};

TEST_F(JournalCli, WithoutAnOrderTheJournalRunsByDateThenPostingNumber)
{
    // Entered last, dated first.
    const auto late = cli.run({"post", "--date", "2009-01-05", "--debit", "1200", "--credit", "8400", "--amount", "50",
                               "--text", "Nachtrag", "--kind", "dialog"});
    // Nachtrag gets the highest posting number but the earliest date, so it must come first when
    // rows are ordered by date before number.
    ASSERT_EQ(late.exitCode, 0) << late.err.toStdString();
    EXPECT_EQ(texts(json({})), (QStringList{"Nachtrag", "Verkauf A", "Verkauf B", "Miete"}));
    // Ordering by Brutto ascending gives 50, 238, 500, 1190, which is the expected sequence of
    // texts.
    EXPECT_EQ(texts(json({"--order", "Brutto"})), (QStringList{"Nachtrag", "Verkauf B", "Miete", "Verkauf A"}))
        << "a chosen order is kept";
}

TEST_F(JournalCli, ListsWithTotalsOfTheAccountOrOfTheWholeList)
{
    const QJsonObject all = json({});
    EXPECT_EQ(texts(all), (QStringList{"Verkauf A", "Verkauf B", "Miete"}));
    // Without a period option the journal covers the whole fiscal year.
    EXPECT_EQ(all.value("Zeitraum").toObject(),
              (QJsonObject{{"Von", "2009-01-01"}, {"Bis", "2009-12-31"}, {"Bezeichnung", "Gesamtjahr 2009"}}));
    EXPECT_TRUE(all.value("Konto").isNull()) << "no account journal";
    const QJsonObject gross = all.value("Summen").toObject();
    // 1190 + 238 + 500 = 1928.
    EXPECT_DOUBLE_EQ(gross.value("Gesamtbrutto").toDouble(), 1928.0);
    // the rent carries 79.83 input tax
    EXPECT_DOUBLE_EQ(gross.value("MwStSumme").toDouble(), 307.83);
    const QJsonObject row = all.value("Buchungen").toArray().at(0).toObject();
    EXPECT_EQ(row.value("Datum").toString(), "2009-06-10");
    // The first row is Verkauf A, and 1190 / 1.19 = 1000.
    EXPECT_DOUBLE_EQ(row.value("Netto").toDouble(), 1000.0);

    // Account 1200 in June holds the two sales; ordered by gross, 238 comes before 1190.
    const QJsonObject bank = json({"--account", "1200", "--month", "6", "--order", "Brutto"});
    EXPECT_EQ(texts(bank), (QStringList{"Verkauf B", "Verkauf A"}));
    EXPECT_EQ(bank.value("Zeitraum").toObject().value("Bezeichnung").toString(), "Juni 2009");
    EXPECT_EQ(bank.value("Konto").toObject().value("Kontonummer").toInteger(), 1200);
    const QJsonObject totals = bank.value("Summen").toObject();
    // Debit is 1190 + 238 = 1428. The rent credit falls in July and is outside the month, so
    // credit is 0 and the balance is 1428.
    EXPECT_DOUBLE_EQ(totals.value("Soll").toDouble(), 1428.0);
    EXPECT_DOUBLE_EQ(totals.value("Haben").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(totals.value("Saldo").toDouble(), 1428.0);

    // The output tax account is never debit or credit: its tax is listed.
    const QJsonObject vat = json({"--mode", "1", "--account", "1776", "--quarter", "2"});
    EXPECT_EQ(texts(vat), (QStringList{"Verkauf A", "Verkauf B"}));
    EXPECT_DOUBLE_EQ(vat.value("Summen").toObject().value("Saldo").toDouble(), 228.0);

    // --from takes a German date and --to an ISO date, and both select July, where the only batch
    // posting is Miete.
    EXPECT_EQ(texts(json({"--scope", "batch", "--from", "01.07.2009", "--to", "2009-07-31"})), QStringList{"Miete"});
    // Mode 2 with --cost 100 keeps only postings on that cost centre.
    EXPECT_EQ(texts(json({"--mode", "2", "--cost", "100"})), QStringList{"Verkauf A"});
    // January has no batch posting, so the totals are an empty object rather than zeros.
    EXPECT_TRUE(json({"--scope", "batch", "--month", "1"}).value("Summen").toObject().isEmpty());
}

TEST_F(JournalCli, PrintsThePdfAndRefusesWhatCannotBeRun)
{
    const QDir out(cli.home());
    const auto pdf = cli.run({"journal", "--account", "1200", "--pdf", out.filePath("konto.pdf")});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    // stdout names the report used for an account journal.
    EXPECT_TRUE(pdf.out.contains("KO_JOUR.LST")) << pdf.out.toStdString();
    QFile file(out.filePath("konto.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must begin with the PDF header.
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));

    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    // Exit 1 marks a run refused on the data, and exit 2 marks a usage error.
    const Case cases[] = {
        {{"--mode", "2", "--pdf", out.filePath("k.pdf")}, 1, "Bitte eine Kostenstelle wählen!"},
        {{"--month", "1", "--pdf", out.filePath("leer.pdf")}, 1, "nichts gedruckt"},
        {{"--order", "Soll;DELETE FROM BUCHUNG"}, 2, "Nach dieser Spalte"},
        {{"--mode", "4"}, 2, "--mode"},
        {{"--scope", "stapel"}, 2, "--scope"},
        {{"--month", "3", "--quarter", "1"}, 2, "nur einen Zeitraum"},
        {{"--from", "2009-05-01"}, 2, "--from und --to"},
    };
    for (const Case& c : cases) {
        const auto r = cli.run(QStringList{"journal"} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // The refused cost centre print must leave no file behind.
    EXPECT_FALSE(QFile::exists(out.filePath("k.pdf")));
    EXPECT_EQ(texts(json({})).size(), 3) << "the refused order changed nothing";
}

// The journal is printed page by page into the file (a counting run first,
// for "Seite n von m"): the pages and records of the whole job as the report
// engine lays it out in one piece (report --kind 1, the same postings).
TEST_F(JournalCli, AStreamedPdfHasThePagesOfTheWholeJob)
{
    {
        // The block closes the database and commits before the CLI reads the year. ExistingOnly
        // opens the year the fixture created under MAN1/2009.
        Database year(cli.data() + "/MAN1/2009", Database::Mode::ExistingOnly);
        Transaction t(year);
        // These are 250 rows dated 2009-08-01 with gross 10 to 259 and numbers 1000 to 1249. With
        // the fixture's three postings they make 253 records.
        for (int i = 0; i < 250; ++i)
            ASSERT_TRUE(year.exec("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Netto, USTBetrag, Datum, Art, Buchungstext, "
                                  "Buchungsnummer) VALUES (4210, 1200, ?, ?, 0, '2009-08-01', 1, ?, ?)",
                                  {10.0 + i, 10.0 + i, QStringLiteral("Zeile %1").arg(i), QString::number(1000 + i)}));
        ASSERT_TRUE(t.commit());
    }
    const QDir out(cli.home());
    const auto pagesIn = [](const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        // The negative lookahead counts page objects and skips the /Pages node of the page tree.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
        return int(QString::fromLatin1(f.readAll()).count(page));
    };
    const auto streamed = cli.run({"--format", "json", "journal", "--pdf", out.filePath("journal.pdf")});
    ASSERT_EQ(streamed.exitCode, 0) << streamed.err.toStdString();
    // The report engine lays out the same postings in one piece, and its counts are the reference
    // for the streamed run.
    const auto whole = cli.run({"--format", "json", "report", "BU_JOUR.LST", "--kind", "1", "--pdf", out.filePath("ganz.pdf")});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    const QJsonObject s = streamed.json().object();
    const QJsonObject w = whole.json().object();
    EXPECT_EQ(s.value("Datensaetze").toInt(), 253);
    EXPECT_EQ(s.value("Datensaetze"), w.value("Datensaetze"));
    // More than three pages means the streamed run really crossed page breaks.
    EXPECT_GT(s.value("Seiten").toInt(), 3);
    EXPECT_EQ(s.value("Seiten"), w.value("Seiten"));
    EXPECT_EQ(pagesIn(out.filePath("journal.pdf")), s.value("Seiten").toInt());
    EXPECT_EQ(pagesIn(out.filePath("ganz.pdf")), s.value("Seiten").toInt());
}

// The journal's JSON is written as the rows come; its bytes stay those of
// the whole document.
TEST_F(JournalCli, TheStreamedJsonIsTheJsonOfTheWholeList)
{
    // Three runs: the full list, an account journal, and an empty January.
    for (const QStringList& args : {QStringList{}, QStringList{"--account", "1200"}, QStringList{"--month", "1"}}) {
        const auto r = cli.run(QStringList{"--format", "json", "journal"} + args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonDocument parsed = QJsonDocument::fromJson(r.out.toUtf8());
        ASSERT_TRUE(parsed.isObject()) << args.join(' ').toStdString();
        // The output must equal the parsed document written back with indentation, byte for byte,
        // so any difference in separators, spacing or key order between streamed and whole output
        // fails.
        EXPECT_EQ(r.out.toStdString(), QString::fromUtf8(parsed.toJson(QJsonDocument::Indented)).toStdString());
    }
}

} // namespace
} // namespace kx::test
