#include "clirunner.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// A data root with an SKR 03 company in 2009, open; 10000 is a customer.
struct PostingCli : ::testing::Test {
    CliRunner cli;

    void SetUp() override
    {
        auto r = cli.run({"company", "create", "--firma1", "Buch GmbH", "--chart", "SKR 03", "--year", "2009"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        r = cli.run({"account", "add", "10000", "--name", "Kunde Meier", "--class", "4,9999,9999,9999"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    CliRunner::Result json(QStringList args) { return cli.run(QStringList{"--format", "json"} + args); }

    QJsonObject post(const QStringList& args)
    {
        const auto r = json(QStringList{"post", "--date", "2009-06-30"} + args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.json().object();
    }

    QJsonObject balance(int account)
    {
        const auto r = json({"balances"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const auto& v : r.json().array())
            if (v.toObject().value("Kontonummer").toInt() == account)
                return v.toObject();
        return {};
    }
};

} // namespace

TEST_F(PostingCli, PostPrintsTheStoredRecordAndMovesTheBalances)
{
    const QJsonObject revenue = post({"--debit", "1200", "--credit", "8400", "--amount", "119", "--text", "Verkauf"});
    EXPECT_EQ(revenue.value("Buchungsnummer").toString(), "1");
    EXPECT_EQ(revenue.value("BuchungsnummerSort").toString(), "0000000001" + QString("%1").arg(revenue.value("BuchNr").toInt(), 7, 10, QChar('0')));
    EXPECT_DOUBLE_EQ(revenue.value("Brutto").toDouble(), 119);
    EXPECT_DOUBLE_EQ(revenue.value("Netto").toDouble(), 100);
    EXPECT_DOUBLE_EQ(revenue.value("USTBetrag").toDouble(), 19);
    EXPECT_EQ(revenue.value("MwSt").toInt(), 2) << "the key of the revenue account";
    EXPECT_EQ(revenue.value("USTHabenKonto").toInt(), 1776);
    EXPECT_TRUE(revenue.value("USTSollKonto").isNull());
    EXPECT_EQ(revenue.value("Art").toInt(), 0);

    const QJsonObject expense = post({"--debit", "4200", "--credit", "1200", "--amount", "119", "--kind", "dialog"});
    EXPECT_EQ(expense.value("USTSollKonto").toInt(), 1576);
    EXPECT_EQ(expense.value("Art").toInt(), 1);

    EXPECT_DOUBLE_EQ(balance(8400).value("Saldo").toDouble(), 100);
    EXPECT_DOUBLE_EQ(balance(8400).value("Haben").toDouble(), 100);
    EXPECT_DOUBLE_EQ(balance(1776).value("Saldo").toDouble(), 19);
    EXPECT_DOUBLE_EQ(balance(1576).value("Saldo").toDouble(), 19);
    EXPECT_DOUBLE_EQ(balance(1200).value("Saldo").toDouble(), 0);
    EXPECT_DOUBLE_EQ(balance(1200).value("Soll").toDouble(), 119);

    // The running balances equal a recomputation.
    const auto before = json({"balances"}).out;
    const auto r = json({"--answer", "neu berechnen=Ja", "balances", "--recompute"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, before);

    // The month in the other currency: 119 EUR are 232.74 DM.
    const auto month = json({"period-balances", "--from", "2009-06-01", "--to", "2009-06-30", "--euro"});
    ASSERT_EQ(month.exitCode, 0) << month.err.toStdString();
    QJsonObject bank;
    for (const auto& v : month.json().array())
        if (v.toObject().value("Kontonummer").toInt() == 1200)
            bank = v.toObject();
    EXPECT_DOUBLE_EQ(bank.value("B_Soll").toDouble(), 232.74);
    EXPECT_DOUBLE_EQ(bank.value("B_Haben").toDouble(), 232.74);
    EXPECT_DOUBLE_EQ(bank.value("B_Saldo").toDouble(), 0);

    const auto list = json({"postings", "--kind", "dialog"});
    ASSERT_EQ(list.exitCode, 0);
    ASSERT_EQ(list.json().array().size(), 1);
    EXPECT_EQ(list.json().array().at(0).toObject().value("Soll").toInt(), 4200);
}

TEST_F(PostingCli, RefusalsPrintTheMessagesAndStoreNothing)
{
    struct Case {
        QStringList args;
        QString message;
    };
    for (const Case& c : {
             Case{{"--debit", "1200", "--credit", "8400", "--amount", "0"}, "Sie haben noch keinen Buchungsbetrag eingegeben!"},
             Case{{"--debit", "1200", "--credit", "8400", "--amount", "10", "--date", "2010-01-01"},
                  "Das Buchungsdatum liegt außerhalb des Buchungsjahrs"},
             Case{{"--debit", "1200", "--credit", "4711", "--amount", "10"},
                  "FRAGE: Das Habenkonto: 4711 existiert nicht! Möchten Sie das Konto anlegen?"},
             Case{{"--debit", "1200", "--credit", "1200", "--amount", "10"},
                  "Habenkonto und Sollkonto sind identisch! Die Buchung wird nicht übernommen!"},
         }) {
        const auto r = cli.run(QStringList{"post", "--date", "2009-06-30"} + c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_EQ(cli.run({"post", "--debit", "1200", "--credit", "8400", "--amount", "10", "--vat-key", "77"}).exitCode, 1);
    EXPECT_EQ(cli.run({"post", "--debit", "1200", "--mode", "brutto"}).exitCode, 2);
    EXPECT_EQ(json({"postings"}).json().array().size(), 0);
}

TEST_F(PostingCli, TaxSideQuestionIsAnsweredFromTheCommandLine)
{
    // Neither Kasse nor Bank carries a key, but 19 % was chosen.
    auto r = cli.run({"post", "--date", "2009-06-30", "--debit", "1000", "--credit", "1200", "--amount", "119", "--vat-key", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("FRAGE: bitte legen Sie fest")) << r.err.toStdString();
    const QJsonObject p = post({"--answer", "1000 Kasse=keine MwSt", "--debit", "1000", "--credit", "1200", "--amount", "119",
                                "--vat-key", "2"});
    EXPECT_DOUBLE_EQ(p.value("Netto").toDouble(), 119);
    EXPECT_TRUE(p.value("MwSt").isNull());
}

TEST_F(PostingCli, ChangeDeleteReverseAndTransfer)
{
    const int n = post({"--debit", "1200", "--credit", "8400", "--amount", "119"}).value("BuchNr").toInt();
    auto r = json({"posting", "change", QString::number(n), "--amount", "178,50"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_DOUBLE_EQ(balance(8400).value("Saldo").toDouble(), 150);

    r = cli.run({"posting", "delete", QString::number(n)});
    EXPECT_EQ(r.exitCode, 1) << "the cautious answer keeps the posting";
    r = cli.run({"--answer", "wirklich diese Buchung=Entfernen", "posting", "delete", QString::number(n)});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_DOUBLE_EQ(balance(8400).value("Saldo").toDouble(), 0);

    const int batch = post({"--debit", "1200", "--credit", "8400", "--amount", "119"}).value("BuchNr").toInt();
    r = json({"--answer", "Stapel=Ausbuchen", "transfer-batch", QString::number(batch)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("uebernommen").toInt(), 1);
    EXPECT_EQ(cli.run({"--answer", "wirklich=Entfernen", "posting", "delete", QString::number(batch)}).exitCode, 1)
        << "a dialog posting is final";

    r = json({"reverse", QString::number(batch)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject storno = r.json().object();
    EXPECT_DOUBLE_EQ(storno.value("Brutto").toDouble(), -119);
    EXPECT_DOUBLE_EQ(storno.value("Netto").toDouble(), -100);
    EXPECT_TRUE(storno.value("Buchungstext").toString().startsWith("<Storno von Beleg:"));
    EXPECT_DOUBLE_EQ(balance(8400).value("Saldo").toDouble(), 0);
    EXPECT_DOUBLE_EQ(balance(1776).value("Saldo").toDouble(), 0);
}

TEST_F(PostingCli, SplitGroupIsBuiltAndClosed)
{
    auto r = json({"split", "add", "0", "--total", "300", "--date", "2009-06-30", "--debit", "1200", "--credit", "8400",
                   "--amount", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString group = QString::number(r.json().object().value("Splittnummer").toInt());
    r = json({"split", "add", group, "--total", "300", "--credit", "8400", "--amount", "150"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Soll").toInt(), 1200) << "the fixed debit account of the group";
    r = json({"split", "show", group, "--total", "300"});
    EXPECT_DOUBLE_EQ(r.json().object().value("Restbetrag").toDouble(), 50);
    r = cli.run({"split", "close", group, "--total", "300"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Der Restbetrag ist ungleich null!")) << r.err.toStdString();
    EXPECT_EQ(cli.run({"--answer", "Restbetrag=Schliessen", "split", "close", group, "--total", "300"}).exitCode, 0);

    // A group of one line becomes a single posting.
    r = json({"split", "add", "0", "--date", "2009-06-30", "--debit", "1200", "--credit", "8400", "--amount", "50"});
    const int single = r.json().object().value("BuchNr").toInt();
    const QString one = QString::number(r.json().object().value("Splittnummer").toInt());
    r = cli.run({"split", "close", one});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Es wurde nur eine Buchung angelegt")) << r.err.toStdString();
    r = json({"posting", "show", QString::number(single)});
    EXPECT_TRUE(r.json().object().value("Splittnummer").isNull());
}

TEST_F(PostingCli, TemplatesAndOpenItems)
{
    auto r = json({"template", "add", "--debit", "4930", "--credit", "1200", "--amount", "100", "--mode", "net",
                   "--vat-key", "4", "--text", "Büromaterial"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString macro = QString::number(r.json().object().value("BuchNr").toInt());
    r = json({"template", "apply", macro, "--date", "2009-06-30"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Buchungstext").toString(), "Büromaterial");
    EXPECT_DOUBLE_EQ(r.json().object().value("Brutto").toDouble(), 119);
    EXPECT_DOUBLE_EQ(r.json().object().value("Netto").toDouble(), 100);

    const QJsonObject invoice = post({"--debit", "10000", "--credit", "8400", "--amount", "119", "--doc", "RE7"});
    const int item = invoice.value("Offen").toInt();
    ASSERT_GT(item, 0);
    r = json({"op", "list", "--account", "10000"});
    ASSERT_EQ(r.json().array().size(), 1);
    EXPECT_DOUBLE_EQ(r.json().array().at(0).toObject().value("Offen").toDouble(), 119);

    r = json({"--answer", "Differenz=als Skonto verbuchen", "op", "settle", QString::number(item), "--date", "2009-07-05",
              "--debit", "1200", "--credit", "10000", "--amount", "116,62"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = json({"op", "list", "--account", "10000"});
    EXPECT_EQ(r.json().array().size(), 0) << "settled with the discount";
    r = json({"postings", "--account", "8736"});
    ASSERT_EQ(r.json().array().size(), 1) << r.out.toStdString();
    EXPECT_DOUBLE_EQ(r.json().array().at(0).toObject().value("Brutto").toDouble(), 2.38);
    EXPECT_DOUBLE_EQ(balance(10000).value("Saldo").toDouble(), 0);

    EXPECT_EQ(cli.run({"op", "dun", QString::number(item), "2"}).exitCode, 0);
    EXPECT_EQ(cli.run({"op", "remove", "999"}).exitCode, 1);
}

// The range editor's rules: a range draws its numbers after the last one
// used, the default range keeps its empty prefix and cannot be deleted.
TEST_F(PostingCli, NumberRangesFeedTheDocumentNumbers)
{
    auto r = json({"range", "add", "RE", "--nummer", "41"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString key = QString::number(r.json().object().value("Zaehler").toInt());
    EXPECT_EQ(post({"--debit", "1200", "--credit", "8400", "--amount", "10", "--range", "RE"}).value("Buchungsnummer"),
              "RE42");
    r = json({"range", "list"});
    ASSERT_EQ(r.json().array().size(), 2);
    EXPECT_EQ(r.json().array().at(0).toObject().value("Beleg").toString(), "") << "the default range comes first";
    EXPECT_EQ(r.json().array().at(1).toObject().value("Nummer").toInt(), 42);

    r = cli.run({"range", "delete", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Diese Belegnummer ist nicht löschbar!")) << r.err.toStdString();
    r = json({"range", "set", "1", "--beleg", "XX"});
    EXPECT_EQ(r.json().object().value("Beleg").toString(), "") << "the default range's prefix cannot change";
    EXPECT_EQ(cli.run({"range", "delete", key}).exitCode, 0);
    EXPECT_EQ(json({"range", "list"}).json().array().size(), 1);
}
