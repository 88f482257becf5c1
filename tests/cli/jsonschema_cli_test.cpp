// Every command's JSON against the schema documented for it in docs/schemas,
// checked by an independent validator (python3-jsonschema), not by our own
// writer: the keys, the amounts as numbers, the dates and the fixed shapes.
#include "clirunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

const QString kSchemaDir = QStringLiteral(KONTORIX_TEST_SOURCE_DIR "/docs/schemas");
const QString kValidator = QStringLiteral(KONTORIX_TEST_SOURCE_DIR "/tests/cli/validate_json.py");

// A Python that has the validator: the system's first, since a Python
// found in PATH often lacks Debian's packages.
QString pythonWithJsonSchema()
{
    // A candidate counts only if "import jsonschema" ends normally with exit code 0 within 30
    // seconds. A program that cannot start makes waitForFinished return false.
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import jsonschema")});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    return {};
}

// One output and the schema it must keep.
struct Checked {
    // schema is the base name of the schema file, what is the command line used in failure
    // messages, and output is the captured stdout.
    QString schema;
    QString what;
    QString output;
};

// A company on SKR 03 in 2009 (Lower Saxony) with a sale at 19 % (cost centre 100), one at
// 7 %, an invoice to a debtor that opens an item, a split group of two
// lines, a batch posting of rent, a template and a cost centre. Every
// command that builds it runs with --format json, so its output is checked
// too.
struct JsonSchemaCli : ::testing::Test {
    CliRunner cli;
    QList<Checked> checked;

    // Every call is recorded, including those made in SetUp, so the fixture's own output is
    // validated too. A failing exit code is reported without stopping the fixture.
    CliRunner::Result json(const QString& schema, const QStringList& args)
    {
        const auto r = cli.run(QStringList{"--format", "json"} + args);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        checked.append({schema, args.join(' '), r.out});
        return r;
    }

    void SetUp() override
    {
        // Lower Saxony, with a tax number and tax office, so that the ELSTER
        // records can be written.
        json("company-create", {"company", "create", "--firma1", "Schema GmbH", "--chart", "SKR 03", "--year", "2009",
                                "--land", "8", "--steuernummer", "12/345/67890", "--f-finanznr", "2312"});
        json("company-open", {"company", "open", "1"});
        // Account 10000 is the debtor that Rechnung 1 and the later payment book against.
        json("account", {"account", "add", "10000", "--name", "Kunde Meier", "--class", "4,9999,9999,9999"});
        json("costcentre-add", {"costcentre", "add", "--kind", "0", "--nummer", "100", "--kostenstelle", "Vertrieb"});
        const QList<QStringList> postings = {
            {"--date", "2009-06-10", "--debit", "1200", "--credit", "8400", "--amount", "1190", "--text", "Verkauf 19",
             "--kind", "dialog", "--cost1", "100"},
            {"--date", "2009-06-12", "--debit", "1200", "--credit", "8300", "--amount", "107", "--text", "Verkauf 7",
             "--kind", "dialog"},
            {"--date", "2009-06-15", "--debit", "10000", "--credit", "8400", "--amount", "119", "--text", "Rechnung 1",
             "--kind", "dialog"},
            {"--date", "2009-07-01", "--debit", "4210", "--credit", "1200", "--amount", "500", "--text", "Miete",
             "--kind", "batch"},
        };
        for (const QStringList& p : postings)
            json("posting", QStringList{"post"} + p);
        // split add 0 opens a new group. Its number is read from the answer and then used for the
        // second line and for split show.
        const auto split = json("posting", {"split", "add", "0", "--total", "238", "--kind", "dialog", "--date",
                                            "2009-06-30", "--debit", "1200", "--credit", "8400", "--amount", "119",
                                            "--text", "Splitt 1"});
        splitGroup = QString::number(split.json().object().value("Splittnummer").toInt());
        json("posting", {"split", "add", splitGroup, "--kind", "dialog", "--date", "2009-06-30", "--debit", "1200",
                         "--credit", "8300", "--amount", "119", "--text", "Splitt 2"});
        json("posting", {"template", "add", "--group", "7", "--debit", "1200", "--credit", "8400", "--amount", "10",
                         "--text", "Vorlage"});
    }

    QString splitGroup;
};

TEST_F(JsonSchemaCli, EveryCommandKeepsItsSchema)
{
    // toInt yields 0 when Splittnummer is absent, so "0" means the first split line gave no group
    // number.
    ASSERT_NE(splitGroup, "0");
    const QList<QPair<QString, QStringList>> reads = {
        {"state", {"state"}},
        {"company-list", {"company", "list"}},
        {"accounts", {"accounts"}},
        {"accounts", {"accounts", "--group", "2"}},
        {"accounts-tree", {"accounts", "--tree"}},
        {"account", {"account", "show", "1200"}},
        {"vatkey-list", {"vatkey", "list"}},
        {"vatkey-rate", {"vatkey", "rate", "3", "2009-06-30"}},
        {"costcentre-list", {"costcentre", "list"}},
        {"year-list", {"year", "list"}},
        {"postings", {"postings"}},
        {"postings", {"postings", "--kind", "batch"}},
        {"posting", {"posting", "show", "1"}},
        {"balances", {"balances"}},
        {"period-balances", {"period-balances"}},
        {"balance-list", {"balance-list"}},
        {"balance-list", {"balance-list", "--group", "2", "--month", "6"}},
        {"split-show", {"split", "show", splitGroup}},
        {"postings", {"template", "list"}},
        {"op-list", {"op", "list"}},
        {"range-list", {"range", "list"}},
        {"report-list", {"report", "list"}},
        {"journal", {"journal"}},
        {"journal", {"journal", "--account", "1200", "--month", "6"}},
        {"journal", {"journal", "--month", "1"}},
        {"balance-sheet", {"balance-sheet"}},
        {"pl", {"pl", "--quarter", "2"}},
        {"cash-basis", {"cash-basis"}},
        {"bwa", {"bwa", "--month", "6"}},
        {"ustva", {"ustva", "--quarter", "2"}},
        {"ustva", {"ustva", "--month", "6", "--zero-blank"}},
        {"chart", {"chart", "--kind", "saldo", "--account", "1200"}},
        {"chart", {"chart", "--kind", "gv"}},
        {"statements", {"statements"}},
        {"statements", {"statements", "--range", "1200-1200", "--month", "7"}},
        {"zm", {"zm"}},
        {"check", {"check"}},
        {"init", {"init"}},
        {"print", {"journal", "--pdf", cli.home() + "/journal.pdf"}},
        {"chart-picture", {"chart", "--kind", "gv", "--png", cli.home() + "/gv.png"}},
        {"zm-file", {"zm", "--csv", cli.home() + "/zm.csv"}},
        {"elster", {"elster", "check", "--quarter", "2", "--dir", cli.home() + "/elster"}},
        {"elster", {"elster", "extension", "check", "--amount", "12345", "--dir", cli.home() + "/elster"}},
        {"sql", {"sql", "SELECT Kontonummer, B_Saldo FROM KONTEN WHERE Kontonummer = 1200"}},
    };
    // Each read appends one more output to checked, against the schema named beside it.
    for (const auto& [schema, args] : reads)
        json(schema, args);
    // The changing commands after the reads, so that they read the fixture.
    json("posting", {"posting", "change", "4", "--text", "Miete Juli"});
    const auto payment = json("posting", {"post", "--date", "2009-07-02", "--debit", "1200", "--credit", "10000",
                                          "--amount", "50", "--text", "Anzahlung", "--kind", "dialog"});
    // The open item is created from the payment's posting number as returned in BuchNr.
    json("op-create", {"op", "create", QString::number(payment.json().object().value("BuchNr").toInt())});
    json("posting", {"op", "settle", "1", "--date", "2009-07-05", "--debit", "1200", "--credit", "10000", "--amount",
                     "119"});
    // The --answer option supplies the reply to the command's question up front, so the batch
    // transfer runs without asking.
    json("transfer-batch", {"--answer", "Stapel=Ausbuchen", "transfer-batch", "--all"});
    json("posting", {"reverse", "2", "--date", "2009-07-10"});
    json("range", {"range", "add", "RE"});
    json("account", {"account", "add", "1205", "--name", "Postbank", "--class", "1,6,17,9999"});
    json("account-delete", {"--answer", "gelöscht werden=Ja", "account", "delete", "1205"});
    json("year-close-month", {"year", "close-month", "1"});
    json("year-create", {"year", "create", "2010"});
    json("year-align-next", {"year", "align-next"});
    // The year commands run in the order they need: create 2010, align it, carry balances forward,
    // then reopen 2009.
    json("year-carry-forward", {"year", "carry-forward", "--carry-account", "9000", "--equity-account", "809"});
    json("year-open", {"year", "open", "2009"});

    const QString python = pythonWithJsonSchema();
    ASSERT_FALSE(python.isEmpty()) << "python3-jsonschema is missing (scripts/install-deps.sh installs it)";

    // Every schema is used, and every output has its schema.
    QSet<QString> unused;
    // Every schema file starts out as unused, and each checked output removes its schema from the
    // set.
    for (const QString& file : QDir(kSchemaDir).entryList({"*.schema.json"}, QDir::Files))
        unused.insert(file.chopped(int(qstrlen(".schema.json"))));
    TempDir outputs;
    QStringList arguments{kValidator};
    // Each output goes into its own numbered file. After the script path, the arguments come in
    // pairs of schema path and output path, so one validator process checks them all.
    for (int i = 0; i < checked.size(); ++i) {
        const Checked& c = checked.at(i);
        EXPECT_TRUE(QFile::exists(kSchemaDir + "/" + c.schema + ".schema.json")) << c.schema.toStdString();
        unused.remove(c.schema);
        const QString path = outputs.filePath(QString::number(i) + ".json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.output.toUtf8());
        arguments << kSchemaDir + "/" + c.schema + ".schema.json" << path;
    }
    // A schema file that no command was checked against fails the test.
    EXPECT_TRUE(unused.isEmpty()) << "schemas no command is checked against: "
                                  << QStringList(unused.values()).join(", ").toStdString();

    QProcess validator;
    validator.start(python, arguments);
    // The validator gets 120 seconds for all the pairs.
    ASSERT_TRUE(validator.waitForFinished(120000));
    const QString faults = QString::fromUtf8(validator.readAllStandardOutput() + validator.readAllStandardError());
    // The faults name the output file by its number; show the command line.
    QString named = faults;
    // Each numbered output path in the messages is replaced by the command line and the schema
    // name.
    for (int i = checked.size() - 1; i >= 0; --i)
        named.replace(outputs.filePath(QString::number(i) + ".json"),
                      checked.at(i).what + " [" + checked.at(i).schema + "]");
    EXPECT_EQ(validator.exitCode(), 0) << named.toStdString();
}

// An amount is written as its cents: the nearest binary fraction of
// 711,549,243,647.40 read from millionths is 711549243647.3999.
TEST_F(JsonSchemaCli, AmountsAreTheirCentsWhateverTheirSize)
{
    const auto r = json("posting", {"post", "--date", "2009-08-01", "--debit", "1000", "--credit", "1200", "--amount",
                                    "711549243647.40", "--text", "Grosser Betrag", "--kind", "dialog"});
    // The optional comma allows Brutto to be followed by further keys, and the newline ensures no
    // further digits follow the shortest decimal form.
    EXPECT_TRUE(r.out.contains(QRegularExpression("\"Brutto\": 711549243647.4,?\n"))) << r.out.toStdString();
    const auto journal = json("journal", {"journal", "--month", "8"});
    EXPECT_TRUE(journal.out.contains(QRegularExpression("\"Gesamtbrutto\": 711549243647.4,?\n"))) << journal.out.toStdString();
    EXPECT_TRUE(journal.out.contains(QRegularExpression("\"Netto\": 711549243647.4,?\n"))) << journal.out.toStdString();
    // The stored REAL fields as the table commands print them.
    const auto account = json("account", {"account", "show", "1000"});
    EXPECT_TRUE(account.out.contains(QRegularExpression("\"Saldo\": 711549243647.4,?\n"))) << account.out.toStdString();
    const auto sql = json("sql", {"sql", "SELECT Brutto FROM BUCHUNG WHERE Datum = '2009-08-01'"});
    // Only one column is selected, so Brutto is the last key and no comma follows it.
    EXPECT_TRUE(sql.out.contains(QRegularExpression("\"Brutto\": 711549243647.4\n"))) << sql.out.toStdString();
    const auto text = cli.run({"account", "show", "1000"});
    // The text form of account show prints the same shortest decimal as the JSON.
    EXPECT_TRUE(text.out.contains("\nSaldo: 711549243647.4\n")) << text.out.toStdString();
}

} // namespace
} // namespace kx::test
