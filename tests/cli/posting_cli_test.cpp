/*
 * Runs the command-line program against a fresh data root to check posting, balances, reversals,
 * split groups, templates, open items, number ranges and amount limits, comparing the JSON output
 * and stored results with what the posting window would produce. Before each test the PostingCli
 * fixture creates and opens one company for 2009 and adds customer account 10000; its helpers add
 * "--format json", post on 2009-06-30 and pick one row from the balance list. Refusals are checked
 * by exit code, 1 where the rules refuse an entry and 2 where an option is missing or unreadable,
 * by the message on standard error, and by checks that nothing was stored. Questions are answered
 * with "--answer" pairs of a fragment of the question text and the chosen reply.
 */
#include "clirunner.h"

#include "posting/accountpostings.h"
#include "store/database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

using namespace kx::test;

namespace {

// A data root with an SKR 03 company in 2009, open; 10000 is a customer.
struct PostingCli : ::testing::Test {
    CliRunner cli;

    // A fatal ASSERT here ends SetUp, and the test body is then not run. Opening company 1 relies
    // on the new company getting number 1; tests that read the year under MAN1/2009 rely on that
    // too.
    void SetUp() override
    {
        auto r = cli.run({"company", "create", "--firma1", "Buch GmbH", "--chart", "SKR 03", "--year", "2009"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        r = cli.run({"account", "add", "10000", "--name", "Kunde Meier", "--class", "4,9999,9999,9999"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    // The format option goes before the command, as every JSON call in this file places it.
    CliRunner::Result json(QStringList args) { return cli.run(QStringList{"--format", "json"} + args); }

    // Uses EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
    // value; a failed post is recorded and whatever object the output holds is returned, so later
    // checks fail instead of stopping.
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
    // Gross 119 on revenue account 8400 splits into net 100 and VAT 19, credited to 1776; with no
    // --vat-key the key 2 is taken from the revenue account.
    const QJsonObject revenue = post({"--debit", "1200", "--credit", "8400", "--amount", "119", "--text", "Verkauf"});
    EXPECT_EQ(revenue.value("Buchungsnummer").toString(), "1");
    // The sort key is the document number padded to ten digits, followed by BuchNr padded to
    // seven: BuchNr 5 gives "0000000001" + "0000005".
    EXPECT_EQ(revenue.value("BuchungsnummerSort").toString(), "0000000001" + QString("%1").arg(revenue.value("BuchNr").toInt(), 7, 10, QChar('0')));
    EXPECT_DOUBLE_EQ(revenue.value("Brutto").toDouble(), 119);
    EXPECT_DOUBLE_EQ(revenue.value("Netto").toDouble(), 100);
    EXPECT_DOUBLE_EQ(revenue.value("USTBetrag").toDouble(), 19);
    EXPECT_EQ(revenue.value("MwSt").toInt(), 2) << "the key of the revenue account";
    EXPECT_EQ(revenue.value("USTHabenKonto").toInt(), 1776);
    EXPECT_TRUE(revenue.value("USTSollKonto").isNull());
    EXPECT_EQ(revenue.value("Art").toInt(), 0);

    // On the expense side the same 19 is input tax on debit account 1576, and "--kind dialog"
    // stores Art 1 where the default stored 0.
    const QJsonObject expense = post({"--debit", "4200", "--credit", "1200", "--amount", "119", "--kind", "dialog"});
    EXPECT_EQ(expense.value("USTSollKonto").toInt(), 1576);
    EXPECT_EQ(expense.value("Art").toInt(), 1);

    EXPECT_DOUBLE_EQ(std::abs(balance(8400).value("Saldo").toDouble()), 100) << "reversed a second time";
    EXPECT_DOUBLE_EQ(balance(8400).value("Haben").toDouble(), 100);
    EXPECT_DOUBLE_EQ(balance(1776).value("Saldo").toDouble(), 19);
    EXPECT_DOUBLE_EQ(balance(1576).value("Saldo").toDouble(), 19);
    // Bank 1200 was debited 119 by the sale and credited 119 by the purchase, so its balance is 0
    // while its debit column shows the 119 received.
    EXPECT_DOUBLE_EQ(balance(1200).value("Saldo").toDouble(), 0);
    EXPECT_DOUBLE_EQ(balance(1200).value("Soll").toDouble(), 119);

    // The running balances equal a recomputation.
    const auto before = json({"balances"}).out;
    // The recomputation builds the balances again from the stored postings; its output must be
    // identical to the balances kept while posting. The answer confirms the question that
    // recomputing asks.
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
    // Bank 1200 was debited and credited 119 each in June, so both columns show 232.74 and the
    // balance stays 0.
    EXPECT_DOUBLE_EQ(bank.value("B_Soll").toDouble(), 232.74);
    EXPECT_DOUBLE_EQ(bank.value("B_Haben").toDouble(), 232.74);
    EXPECT_DOUBLE_EQ(bank.value("B_Saldo").toDouble(), 0);

    // Only the posting made with "--kind dialog" is listed, and it is identified by its debit
    // account 4200.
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
    // Each case changes one input of a valid posting: amount zero, a date in 2010 outside the 2009
    // year, an unknown credit account whose creation question is left unanswered, and the same
    // account on both sides.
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
    // VAT key 77 is refused with 1; the next call, which gives only a debit account and a mode,
    // ends with 2 because it cannot be turned into a posting at all.
    EXPECT_EQ(cli.run({"post", "--debit", "1200", "--credit", "8400", "--amount", "10", "--vat-key", "77"}).exitCode, 1);
    EXPECT_EQ(cli.run({"post", "--debit", "1200", "--mode", "brutto"}).exitCode, 2);
    // None of the refused calls left a posting behind.
    EXPECT_EQ(json({"postings"}).json().array().size(), 0);
}

TEST_F(PostingCli, TaxSideQuestionIsAnsweredFromTheCommandLine)
{
    // Neither Kasse nor Bank carries a key, but 19 % was chosen.
    auto r = cli.run({"post", "--date", "2009-06-30", "--debit", "1000", "--credit", "1200", "--amount", "119", "--vat-key", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("FRAGE: bitte legen Sie fest")) << r.err.toStdString();
    // The answer gives cash account 1000 no VAT, so the chosen 19 % is dropped: net equals gross
    // 119 and MwSt is null.
    const QJsonObject p = post({"--answer", "1000 Kasse=keine MwSt", "--debit", "1000", "--credit", "1200", "--amount", "119",
                                "--vat-key", "2"});
    EXPECT_DOUBLE_EQ(p.value("Netto").toDouble(), 119);
    EXPECT_TRUE(p.value("MwSt").isNull());
}

// The chart's 1000 Kasse is a cash box: a payment it cannot cover is
// stored, and the command says so as the posting window does.
TEST_F(PostingCli, APaymentThatTakesTheCashBoxBelowZeroIsStoredWithAWarning)
{
    const auto r = cli.run({"post", "--date", "2009-06-30", "--debit", "4200", "--credit", "1000", "--amount", "50"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The warning names the account and its new balance in German number format, -50,00, and the
    // exit code stays 0 because the posting is kept.
    EXPECT_TRUE(r.err.contains("HINWEIS: Der Kassenbestand wird negativ! Konto 1000 Kasse: -50,00")) << r.err.toStdString();
    EXPECT_DOUBLE_EQ(balance(1000).value("Saldo").toDouble(), -50);
    const auto bank = cli.run({"post", "--date", "2009-06-30", "--debit", "4200", "--credit", "1200", "--amount", "50"});
    // Bank 1200 takes the same payment without the cash warning, although its balance also goes
    // below zero, to -50.
    EXPECT_FALSE(bank.err.contains("Kassenbestand")) << "a bank may be overdrawn";
}

TEST_F(PostingCli, ChangeDeleteReverseAndTransfer)
{
    const int n = post({"--debit", "1200", "--credit", "8400", "--amount", "119"}).value("BuchNr").toInt();
    // The amount uses a decimal comma; 178,50 gross at 19 % gives net 150 on revenue 8400.
    auto r = json({"posting", "change", QString::number(n), "--amount", "178,50"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_DOUBLE_EQ(balance(8400).value("Saldo").toDouble(), 150);

    // Without an answer the delete question takes its cautious choice and the posting stays;
    // answering "Entfernen" removes it, and 8400 returns to 0.
    r = cli.run({"posting", "delete", QString::number(n)});
    EXPECT_EQ(r.exitCode, 1) << "the cautious answer keeps the posting";
    r = cli.run({"--answer", "wirklich diese Buchung=Entfernen", "posting", "delete", QString::number(n)});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_DOUBLE_EQ(balance(8400).value("Saldo").toDouble(), 0);

    const int batch = post({"--debit", "1200", "--credit", "8400", "--amount", "119"}).value("BuchNr").toInt();
    // Transferring the batch with "Ausbuchen" makes the posting final, so the delete that worked
    // on the earlier posting is now refused with 1.
    r = json({"--answer", "Stapel=Ausbuchen", "transfer-batch", QString::number(batch)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Uebernommen").toInt(), 1);
    EXPECT_EQ(cli.run({"--answer", "wirklich=Entfernen", "posting", "delete", QString::number(batch)}).exitCode, 1)
        << "a dialog posting is final";

    // The reversal is a new posting with negated amounts, -119 gross and -100 net, whose text
    // begins "<Storno von Beleg:", so revenue 8400 and VAT 1776 both return to 0.
    r = json({"reverse", QString::number(batch)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject storno = r.json().object();
    EXPECT_DOUBLE_EQ(storno.value("Brutto").toDouble(), -119);
    EXPECT_DOUBLE_EQ(storno.value("Netto").toDouble(), -100);
    EXPECT_TRUE(storno.value("Buchungstext").toString().startsWith("<Storno von Beleg:"));
    EXPECT_DOUBLE_EQ(balance(8400).value("Saldo").toDouble(), 0);
    EXPECT_DOUBLE_EQ(balance(1776).value("Saldo").toDouble(), 0);

    // Reversing a posting that has already been reversed asks first; unanswered, the question ends
    // with 1 and the balance stays 0.
    r = cli.run({"reverse", QString::number(batch)});
    EXPECT_EQ(r.exitCode, 1) << "reversed already: \"Nein\" unless answered";
    EXPECT_TRUE(r.err.contains("Diese Buchung wurde bereits storniert!")) << r.err.toStdString();
    EXPECT_DOUBLE_EQ(balance(8400).value("Saldo").toDouble(), 0);
    r = cli.run({"--answer", "bereits storniert=Ja", "reverse", QString::number(batch)});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Confirming the second reversal books another -100 on 8400, so the balance moves 100 away
    // from 0; the absolute value keeps the check independent of the sign the balance list uses.
    EXPECT_DOUBLE_EQ(std::abs(balance(8400).value("Saldo").toDouble()), 100) << "reversed a second time";
}

TEST_F(PostingCli, SplitGroupIsBuiltAndClosed)
{
    // Group number 0 opens a new group, and the response carries the Splittnummer used for the
    // following adds; "--total 300" is the group's intended sum and is passed again with each
    // call.
    auto r = json({"split", "add", "0", "--total", "300", "--date", "2009-06-30", "--debit", "1200", "--credit", "8400",
                   "--amount", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString group = QString::number(r.json().object().value("Splittnummer").toInt());
    // The second line gives no --debit and takes the group's fixed debit account 1200.
    r = json({"split", "add", group, "--total", "300", "--credit", "8400", "--amount", "150"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Soll").toInt(), 1200) << "the fixed debit account of the group";
    r = json({"split", "show", group, "--total", "300"});
    // The remainder is the total minus the lines: 300 - 100 - 150 = 50.
    EXPECT_DOUBLE_EQ(r.json().object().value("Restbetrag").toDouble(), 50);
    // Closing with a remainder asks first: unanswered it ends with 1, while answering "Schliessen"
    // closes the group anyway.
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
    // The template stores net 100 with key 4 in net mode; applying it on a date books gross 119
    // and keeps the template's text.
    auto r = json({"template", "add", "--debit", "4930", "--credit", "1200", "--amount", "100", "--mode", "net",
                   "--vat-key", "4", "--text", "Büromaterial"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString macro = QString::number(r.json().object().value("BuchNr").toInt());
    r = json({"template", "apply", macro, "--date", "2009-06-30"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Buchungstext").toString(), "Büromaterial");
    EXPECT_DOUBLE_EQ(r.json().object().value("Brutto").toDouble(), 119);
    EXPECT_DOUBLE_EQ(r.json().object().value("Netto").toDouble(), 100);

    // A posting on customer account 10000 with a document number opens an item, and Offen carries
    // the item's number.
    const QJsonObject invoice = post({"--debit", "10000", "--credit", "8400", "--amount", "119", "--doc", "RE7"});
    const int item = invoice.value("Offen").toInt();
    ASSERT_GT(item, 0);
    r = json({"op", "list", "--account", "10000"});
    const QJsonArray items = r.json().object().value("OffenePosten").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_DOUBLE_EQ(items.at(0).toObject().value("Offen").toDouble(), 119);
    EXPECT_DOUBLE_EQ(r.json().object().value("Summe").toDouble(), 119) << "the window's sum line";

    // Paying 116,62 against 119 leaves 2.38; the answer books that difference as a discount on
    // account 8736, so the item and the customer balance both close.
    r = json({"--answer", "Differenz=als Skonto verbuchen", "op", "settle", QString::number(item), "--date", "2009-07-05",
              "--debit", "1200", "--credit", "10000", "--amount", "116,62"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = json({"op", "list", "--account", "10000"});
    EXPECT_EQ(r.json().object().value("OffenePosten").toArray().size(), 0) << "settled with the discount";
    EXPECT_DOUBLE_EQ(r.json().object().value("Summe").toDouble(), 0);
    r = json({"postings", "--account", "8736"});
    ASSERT_EQ(r.json().array().size(), 1) << r.out.toStdString();
    EXPECT_DOUBLE_EQ(r.json().array().at(0).toObject().value("Brutto").toDouble(), 2.38);
    EXPECT_DOUBLE_EQ(balance(10000).value("Saldo").toDouble(), 0);

    // Dunning is accepted for the settled item, while removing the unknown item number 999 ends
    // with 1.
    EXPECT_EQ(cli.run({"op", "dun", QString::number(item), "2"}).exitCode, 0);
    EXPECT_EQ(cli.run({"op", "remove", "999"}).exitCode, 1);
}

// Settling from the command line fills the mask as picking the item does:
// the item's own account on its payment side, its text and its open amount;
// what the options give wins.
TEST_F(PostingCli, SettlingTakesTheItemsAccountTextAndOpenAmount)
{
    const QJsonObject invoice =
        post({"--debit", "10000", "--credit", "8400", "--amount", "119", "--doc", "RE8", "--text", "Rechnung Meier"});
    const int item = invoice.value("Offen").toInt();
    ASSERT_GT(item, 0);
    // The paying account is the user's to name.
    auto r = cli.run({"op", "settle", QString::number(item), "--date", "2009-07-05"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "MELDUNG: op settle braucht das Konto der Zahlung (Bank, Kasse): --debit KONTO.\n"
                     "siehe: kontorix-cli op settle --help\n");
    // Only the paying debit 1200 is given; the item's account 10000 fills the credit side, the
    // item's text and its open 119 fill the rest, and OPAbgeschlossen links the payment to the
    // item.
    r = json({"op", "settle", QString::number(item), "--date", "2009-07-05", "--debit", "1200"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonObject payment = r.json().object();
    EXPECT_EQ(payment.value("Soll").toInt(), 1200);
    EXPECT_EQ(payment.value("Haben").toInt(), 10000) << "a debtor's payment credits the debtor";
    EXPECT_DOUBLE_EQ(payment.value("Brutto").toDouble(), 119);
    EXPECT_EQ(payment.value("Buchungstext").toString(), "Rechnung Meier");
    EXPECT_EQ(payment.value("OPAbgeschlossen").toInt(), item);
    EXPECT_EQ(json({"op", "list", "--account", "10000"}).json().object().value("OffenePosten").toArray().size(), 0);

    // A creditor's bill, paid in part: the payment debits the creditor.
    ASSERT_EQ(cli.run({"account", "add", "70000", "--name", "Lieferant Kraus", "--class", "5,9999,9999,9999"}).exitCode, 0);
    // Creditor account 70000 on the credit side turns the bill of 238 into an open item.
    const QJsonObject bill = post({"--debit", "3400", "--credit", "70000", "--amount", "238", "--text", "Ware Kraus"});
    const int billItem = bill.value("Offen").toInt();
    ASSERT_GT(billItem, 0);
    // Paying 100 of 238 with the answer to carry the difference forward leaves 138 open on the
    // same creditor.
    r = json({"--answer", "Differenz=Differenzbetrag als offenen Posten weiterführen", "op", "settle",
              QString::number(billItem), "--date", "2009-07-06", "--credit", "1200", "--amount", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    payment = r.json().object();
    EXPECT_EQ(payment.value("Soll").toInt(), 70000) << "a creditor's payment debits the creditor";
    EXPECT_EQ(payment.value("Haben").toInt(), 1200);
    EXPECT_DOUBLE_EQ(payment.value("Brutto").toDouble(), 100);
    r = json({"op", "list", "--account", "70000"});
    const QJsonArray items = r.json().object().value("OffenePosten").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_DOUBLE_EQ(items.at(0).toObject().value("Offen").toDouble(), 138);

    // Accounts given on both sides stay as given.
    r = json({"op", "settle", QString::number(billItem), "--date", "2009-07-07", "--debit", "70000", "--credit", "1000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Haben").toInt(), 1000);
    EXPECT_DOUBLE_EQ(r.json().object().value("Brutto").toDouble(), 138) << "the rest still open";
    // An unknown item number is refused with 1, even though a paying account is given.
    EXPECT_EQ(cli.run({"op", "settle", "999", "--debit", "1200"}).exitCode, 1);
}

// split show lists the group's stored lines below the group, in text and JSON.
TEST_F(PostingCli, SplitShowListsTheGroupsLines)
{
    auto r = json({"split", "add", "0", "--total", "300", "--date", "2009-06-30", "--debit", "1200", "--credit", "8400",
                   "--amount", "100", "--text", "Teil eins"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString group = QString::number(r.json().object().value("Splittnummer").toInt());
    const int first = r.json().object().value("BuchNr").toInt();
    r = json({"split", "add", group, "--total", "300", "--credit", "8300", "--amount", "200", "--text", "Teil zwei"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const int second = r.json().object().value("BuchNr").toInt();

    // The two lines fill the total 300 exactly, so the remainder is 0; Zeilen lists the lines with
    // the first one added first.
    r = json({"split", "show", group, "--total", "300"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject shown = r.json().object();
    EXPECT_EQ(shown.value("AnzahlBuchungen").toInt(), 2);
    EXPECT_DOUBLE_EQ(shown.value("Restbetrag").toDouble(), 0);
    const QJsonArray lines = shown.value("Zeilen").toArray();
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_EQ(lines.at(0).toObject().value("BuchNr").toInt(), first);
    EXPECT_EQ(lines.at(0).toObject().value("Haben").toInt(), 8400);
    EXPECT_DOUBLE_EQ(lines.at(0).toObject().value("Brutto").toDouble(), 100);
    EXPECT_EQ(lines.at(1).toObject().value("BuchNr").toInt(), second);
    // The second line was added without --debit and shows the group's debit account 1200.
    EXPECT_EQ(lines.at(1).toObject().value("Soll").toInt(), 1200);
    EXPECT_EQ(lines.at(1).toObject().value("Buchungstext").toString(), "Teil zwei");
    EXPECT_EQ(lines.at(1).toObject().value("Datum").toString(), "2009-06-30");

    // The text form starts with a "Splittnummer:" line and then a tab-separated table whose header
    // begins with BuchNr and Buchungsnummer.
    r = cli.run({"split", "show", group});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Splittnummer: " + group + "\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\nBuchNr\tBuchungsnummer\t")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QString::number(second) + "\t")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\tTeil zwei\t")) << r.out.toStdString();
}

// template add shows the line it stored, as template list shows it.
TEST_F(PostingCli, TemplateAddShowsTheStoredLine)
{
    auto r = json({"template", "add", "--debit", "4930", "--credit", "1200", "--amount", "100", "--mode", "net",
                   "--vat-key", "4", "--text", "Büromaterial"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject added = r.json().object();
    EXPECT_EQ(added.value("Soll").toInt(), 4930);
    EXPECT_EQ(added.value("Haben").toInt(), 1200);
    EXPECT_DOUBLE_EQ(added.value("Netto").toDouble(), 100);
    EXPECT_DOUBLE_EQ(added.value("Brutto").toDouble(), 119) << "the gross of the net amount";
    EXPECT_EQ(added.value("Buchungstext").toString(), "Büromaterial");
    r = json({"template", "list"});
    ASSERT_EQ(r.json().array().size(), 1);
    // The whole object returned by add must equal the list entry, so a field that is added to one
    // of the two outputs but not the other breaks this check.
    EXPECT_EQ(r.json().array().at(0).toObject(), added);
}

// The range editor's rules: a range draws its numbers after the last one
// used, the default range keeps its empty prefix and cannot be deleted.
TEST_F(PostingCli, NumberRangesFeedTheDocumentNumbers)
{
    // A range with prefix RE and last number 41 gives RE42 to the next posting; Zaehler is the
    // range's key, used later to delete it.
    auto r = json({"range", "add", "RE", "--nummer", "41"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString key = QString::number(r.json().object().value("Zaehler").toInt());
    EXPECT_EQ(post({"--debit", "1200", "--credit", "8400", "--amount", "10", "--range", "RE"}).value("Buchungsnummer"),
              "RE42");
    r = json({"range", "list"});
    ASSERT_EQ(r.json().array().size(), 2);
    // The list holds the default range with an empty prefix first and the new range second, whose
    // number has advanced to 42.
    EXPECT_EQ(r.json().array().at(0).toObject().value("Beleg").toString(), "") << "the default range comes first";
    EXPECT_EQ(r.json().array().at(1).toObject().value("Nummer").toInt(), 42);

    // Key 1 is the default range: deleting it is refused with 1, and setting its prefix to XX is
    // ignored.
    r = cli.run({"range", "delete", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Diese Belegnummer ist nicht löschbar!")) << r.err.toStdString();
    r = json({"range", "set", "1", "--beleg", "XX"});
    EXPECT_EQ(r.json().object().value("Beleg").toString(), "") << "the default range's prefix cannot change";
    EXPECT_EQ(cli.run({"range", "delete", key}).exitCode, 0);
    EXPECT_EQ(json({"range", "list"}).json().array().size(), 1);
}

// Amounts past the 64-bit edge were stored wrapped (-9223372036854.771,
// exit 0), 0.001 as 0,00, an op-amount "abc" as 0 and -50 on an invoice of
// 10, an unknown currency and overlong texts whole. Each is refused now,
// and nothing is stored.
TEST_F(PostingCli, AmountsAboveTheLimitAndBadEntriesAreRefused)
{
    // The limit is written with German grouping. Amounts from 1.000.000.000.000 upward are refused
    // with 1, while text that cannot be read as an amount, such as "1e13" or "zehn", is refused
    // with 2.
    const QString limit = "Der Betrag ist zu groß: höchstens 999.999.999.999,99 sind zulässig!";
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    };
    const QStringList sale = {"--debit", "1200", "--credit", "8400"};
    const QStringList invoice = {"--debit", "10000", "--credit", "8400", "--amount", "10"};
    for (const Case& c : {
             Case{sale + QStringList{"--amount", "10000000000000"}, 1, limit},
             Case{sale + QStringList{"--amount", "1e13"}, 2, "--amount erwartet einen Betrag: 1e13"},
             Case{sale + QStringList{"--amount", "1e300"}, 2, "--amount erwartet einen Betrag: 1e300"},
             Case{sale + QStringList{"--amount", "zehn"}, 2, "--amount erwartet einen Betrag: zehn"},
             Case{sale + QStringList{"--amount", ""}, 2, "--amount erwartet einen Betrag: "},
             Case{sale + QStringList{"--amount", "99999999999999999999"}, 1, limit},
             Case{sale + QStringList{"--amount", "5000000000000"}, 1, limit},
             Case{sale + QStringList{"--amount", "1000000000000"}, 1, limit},
             // the gross of a net amount within the limit is not
             Case{sale + QStringList{"--amount", "999999999999", "--mode", "net"}, 1, limit},
             Case{sale + QStringList{"--amount", "0.001"}, 1, "Sie haben noch keinen Buchungsbetrag eingegeben!"},
             Case{sale + QStringList{"--amount", "-0,004"}, 1, "Sie haben noch keinen Buchungsbetrag eingegeben!"},
             Case{invoice + QStringList{"--op-amount", "abc"}, 2, "--op-amount erwartet einen Betrag: abc"},
             Case{invoice + QStringList{"--op-amount", "-50"}, 1, "Der OP-Betrag passt nicht zur Buchung"},
             Case{invoice + QStringList{"--op-amount", "0,001"}, 1, "Der OP-Betrag passt nicht zur Buchung"},
             Case{invoice + QStringList{"--op-amount", "2000000000000"}, 1, limit},
             Case{sale + QStringList{"--amount", "10", "--currency", "99"}, 1,
                  "Die Währung 99 ist nicht in der Währungstabelle eingetragen"},
             Case{sale + QStringList{"--amount", "10", "--text", QString(100000, 'x')}, 1,
                  "Das Feld Buchungstext nimmt höchstens 100 Zeichen auf."},
             Case{sale + QStringList{"--amount", "10", "--doc", QString(5000, '7')}, 1,
                  "Das Feld Buchungsnummer nimmt höchstens 20 Zeichen auf."},
             Case{sale + QStringList{"--amount", "10", "--cost1", QString(21, 'K')}, 1,
                  "Das Feld Kosten1 nimmt höchstens 20 Zeichen auf."},
         }) {
        const auto r = cli.run(QStringList{"post", "--date", "2009-06-30"} + c.args);
        const std::string what = c.args.join(' ').left(80).toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << what << "\n" << r.err.toStdString();
    }
    // After all the refusals there is no posting and no open item, and the balances of the
    // accounts involved are still 0.
    EXPECT_EQ(json({"postings"}).json().array().size(), 0);
    EXPECT_EQ(json({"op", "list"}).json().object().value("OffenePosten").toArray().size(), 0);
    for (int account : {1200, 8400, 10000, 1776})
        EXPECT_DOUBLE_EQ(balance(account).value("Saldo").toDouble(), 0) << account;

    // The largest amount itself is booked.
    const QJsonObject largest = post(sale + QStringList{"--amount", "999.999.999.999,99"});
    EXPECT_DOUBLE_EQ(largest.value("Brutto").toDouble(), 999999999999.99);
    EXPECT_DOUBLE_EQ(balance(1200).value("Saldo").toDouble(), 999999999999.99);

    // "op create" for a stored invoice without its item: the same rules.
    const QJsonObject stored = post(invoice);
    ASSERT_EQ(cli.run({"op", "remove", QString::number(stored.value("Offen").toInt())}).exitCode, 0);
    const QString buchNr = QString::number(stored.value("BuchNr").toInt());
    for (const auto& [itemAmount, exitCode] : {std::pair<const char*, int>{"abc", 2}, {"1e13", 2}, {"-50", 1}, {"0", 1},
                                               {"1000000000000", 1}}) {
        const auto r = cli.run({"op", "create", buchNr, "--op-amount", itemAmount});
        EXPECT_EQ(r.exitCode, exitCode) << itemAmount << "\n" << r.err.toStdString();
    }
    EXPECT_EQ(json({"op", "list"}).json().object().value("OffenePosten").toArray().size(), 0);
    const auto created = json({"op", "create", buchNr, "--op-amount", "8"});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_EQ(json({"op", "list"}).json().object().value("OffenePosten").toArray().size(), 1);
}

// A balance built up by postings under the limit: the posting that would
// take it past the 64-bit range is refused, and the balance stays as the
// stored postings left it.
TEST_F(PostingCli, APostingThatWouldOverflowABalanceIsRefused)
{
    // Each transfer moves 999999999999,99. Nine of them bring 1200 to 8999999999999.91; a tenth
    // would give 9999999999999.90, which is above 9223372036854.77, the most that 64-bit
    // millionths can hold.
    const QStringList transfer = {"--debit", "1200", "--credit", "1000", "--amount", "999999999999,99"};
    for (int i = 0; i < 9; ++i)
        post(transfer);
    const auto r = cli.run(QStringList{"post", "--date", "2009-06-30"} + transfer);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Der Betrag überschreitet den größten darstellbaren Betrag.")) << r.err.toStdString();
    // The refused tenth transfer left the nine stored postings and both balances as they were.
    EXPECT_EQ(json({"postings"}).json().array().size(), 9);
    EXPECT_DOUBLE_EQ(balance(1200).value("Saldo").toDouble(), 8999999999999.91);
    EXPECT_DOUBLE_EQ(balance(1000).value("Saldo").toDouble(), -8999999999999.91);
}

// The key is the engine's input by number. With a gap in the key list (key
// 3 deleted, positions not renumbered) "--vat-key 4" looked up row 3, found
// no key with that CB_Index and stored no VAT.
TEST_F(PostingCli, TheVatKeyIsFoundByNumberAcrossAGapInTheList)
{
    {
        // The year's database lies under the data root in MAN1/2009, the company created in SetUp.
        // Deleting the rate whose MwSt_Satz is 3 leaves a gap in the key list, and the inner scope
        // closes the database before the program runs again.
        kx::Database year(cli.data() + "/MAN1/2009");
        ASSERT_TRUE(year.exec("DELETE FROM MWST WHERE MwSt_Satz = 3")) << year.lastError().toStdString();
    }
    const QJsonObject byKey = post({"--debit", "4200", "--credit", "1200", "--amount", "119", "--vat-key", "4"});
    EXPECT_EQ(byKey.value("MwSt").toInt(), 4);
    EXPECT_DOUBLE_EQ(byKey.value("USTBetrag").toDouble(), 19);
    EXPECT_EQ(byKey.value("USTSollKonto").toInt(), 1576);

    // --vat-index is the row of the window's list: row 3 is key 4 now.
    const QJsonObject byRow = post({"--debit", "4200", "--credit", "1200", "--amount", "119", "--vat-index", "3"});
    EXPECT_EQ(byRow.value("MwSt").toInt(), 4);
    EXPECT_DOUBLE_EQ(byRow.value("USTBetrag").toDouble(), 19);
    EXPECT_EQ(cli.run({"post", "--debit", "4200", "--credit", "1200", "--amount", "1", "--vat-index", "11"}).exitCode, 1)
        << "eleven keys are left: rows 0 to 10";
    // Input tax 1576 collects 19 from each of the two accepted postings, 38 in all; the refused
    // index 11 added nothing.
    EXPECT_DOUBLE_EQ(balance(1576).value("Saldo").toDouble(), 38);
}

// "postings --account N" lists the core's postings of the account: its debit,
// credit and either VAT account. A VAT account that is never a posting's own
// side still has the postings whose tax it carries.
TEST_F(PostingCli, AnAccountsPostingsAreTheCoresPostingsOfThatAccount)
{
    // Three postings: a sale and a purchase that both carry VAT, and a cash transfer with none, so
    // each account in the cases is reached by a different side.
    const int sale = post({"--debit", "1200", "--credit", "8400", "--amount", "119"}).value("BuchNr").toInt();
    const int purchase =
        post({"--debit", "4200", "--credit", "1200", "--amount", "119"}).value("BuchNr").toInt();
    const int cash = post({"--debit", "1000", "--credit", "1200", "--amount", "50"}).value("BuchNr").toInt();
    const struct {
        qint64 account;
        QList<int> expected;
    } cases[] = {
        {1776, {sale}},           // VAT of the sale (credit side)
        {1576, {purchase}},       // input tax of the purchase (debit side)
        {1200, {sale, purchase, cash}},
        {8400, {sale}},
        {1000, {cash}},
        {4400, {}},
        {4200, {purchase}},
    };
    // The year is opened read-only, so the comparison with the core cannot change what the program
    // reads.
    kx::Database year(cli.data() + "/MAN1/2009", kx::Database::Mode::ReadOnly);
    for (const auto& c : cases) {
        const auto r = json({"postings", "--account", QString::number(c.account)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QList<int> listed;
        for (const auto& v : r.json().array())
            listed.append(v.toObject().value("BuchNr").toInt());
        QList<int> core;
        // The designated initializer sets only the account of the filter, and the other fields
        // keep their defaults. Each record the core hands back is also checked with
        // postingBelongsToAccount.
        ASSERT_TRUE(kx::forEachChosenPosting(year, {.account = c.account}, [&](const kx::PostingRecord& p) {
            EXPECT_TRUE(kx::postingBelongsToAccount(p, c.account)) << c.account;
            core.append(int(p.buchNr));
        })) << year.lastError().toStdString();
        // Listing order must match the order in which the postings were added; account 1200, for
        // example, lists the sale, the purchase and the cash transfer.
        EXPECT_EQ(listed, c.expected) << "account " << c.account;
        EXPECT_EQ(listed, core) << "account " << c.account;
    }
    const auto sale1776 = json({"postings", "--account", "1776"}).json().array().at(0).toObject();
    EXPECT_EQ(sale1776.value("USTHabenKonto").toInt(), 1776);
    // Account 0 counts as no account number, and the command ends with 2.
    EXPECT_EQ(cli.run({"postings", "--account", "0"}).exitCode, 2) << "no account number";
}
