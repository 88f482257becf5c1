/*
 * Exercises the posting search TBu_suche on postings and templates, the discount calculator
 * Skontorechner alone and from the posting window, and the financial-account picker
 * Finanzkontowahl. Each test books or inserts rows with the fixture, builds the dialog directly,
 * sets its fields and calls its methods, then checks the grid model, labels, questions asked and
 * values returned.
 */
#include "postingwindowfixture.h"

#include "posting/finanzkontowahl.h"
#include "posting/skontorechner.h"
#include "posting/tbu_suche.h"
#include "../shell/modalhelper.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>

namespace kx::gui {
namespace {

using PostingDialogs = test::PostingWindowFixture;

TEST_F(PostingDialogs, SearchBindsTheTextSoInjectionFindsNothingAndDropsNothing)
{
    // Two postings exist, so a search that dropped the table or matched every row would show in
    // count() and rowCount().
    StoreRequest r = request(1200, 8400, "119");
    r.posting.buchungstext = "Verkauf Meier";
    r.posting.buchungsnummer = "R1";
    ASSERT_EQ(store(r).status, StoreStatus::Stored);
    ASSERT_EQ(store(request(4200, 1200, "50")).status, StoreStatus::Stored);

    TBu_suche w(*context, SearchTable::Postings, 0, 0);
    EXPECT_EQ(w.windowTitle(), "Buchungen suchen");
    auto* field = child<QComboBox>(&w, "CB_Feld");
    auto* text = child<QLineEdit>(&w, "ED_Suchbegriff");
    auto* grid = child<QTableView>(&w, "DBGrid1");
    EXPECT_EQ(field->currentText(), "Buchungsnummer");
    EXPECT_EQ(grid->model()->rowCount(), 2) << "every posting of the kind before a search";

    // One search: the field, the text, the rows expected, and whether the dialog refuses the text
    // with a warning instead of searching.
    struct Case {
        QString field;
        QString text;
        int rows;
        bool refused;
    };
    // Text shaped like SQL finds nothing and drops nothing; non-numeric text in a number field
    // such as Sollkonto or Betrag is refused; "%" and "_" act as wildcards, so "%M__er%" finds
    // "Verkauf Meier" and the date pattern finds both postings.
    const QList<Case> cases = {
        {"Buchungsnummer", "' OR 1=1 --", 0, false},
        {"Buchungstext", "%'; DROP TABLE BUCHUNG; --", 0, false},
        {"Sollkonto", "1200 OR 1=1", 0, true},
        {"Betrag", "abc", 0, true},
        {"Betrag", "119,00", 1, false},
        {"Buchungstext", "%M__er%", 1, false},
        {"Buchungsnummer", "R1", 1, false},
        {"Habenkonto", "1200", 1, false},
        {"Buchungsdatum", "2009-06-%", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.field + ": " + c.text).toStdString());
        // The number of questions asked so far, to tell whether this search asked one.
        const int before = int(ui.asked().size());
        field->setCurrentText(c.field);
        text->setText(c.text);
        w.search();
        if (c.refused) {
            ASSERT_EQ(ui.asked().size(), before + 1);
            EXPECT_TRUE(ui.asked().last().question.text.startsWith("Dieser Suchbegriff ist leider nicht möglich:\r\r"));
            EXPECT_EQ(ui.asked().last().question.kind, Question::Kind::Warning);
        } else {
            EXPECT_EQ(ui.asked().size(), before);
            EXPECT_EQ(grid->model()->rowCount(), c.rows);
        }
        // Every case leaves both postings in BUCHUNG.
        EXPECT_EQ(count(), 2);
    }
    // "&Übernehmen" returns the BuchNr of the row.
    field->setCurrentText("Buchungsnummer");
    text->setText("R1");
    w.search();
    // "&Übernehmen" accepts the dialog and chosen returns the BuchNr of the current row, here the
    // single R1 hit.
    child<QPushButton>(&w, "BT_Uebernehmen")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.chosen(), year->scalar("SELECT BuchNr FROM BUCHUNG WHERE Buchungsnummer = 'R1'").toLongLong());
}

TEST_F(PostingDialogs, SearchWorksOnTemplatesAndLimitsTheCashAccount)
{
    // Two "Porto" templates differ only in the credit account, 1000 or 1200.
    ASSERT_TRUE(year->exec("INSERT INTO MACRO (Soll, Haben, Brutto, Buchungstext, Art) VALUES (4200, 1000, 10, 'Porto', 0), "
                           "(4200, 1200, 20, 'Porto', 0)"));
    // Searching templates with cash account 1000 narrows the two "Porto" templates to one row.
    TBu_suche templates(*context, SearchTable::Templates, 0, 1000);
    child<QComboBox>(&templates, "CB_Feld")->setCurrentText("Buchungstext");
    child<QLineEdit>(&templates, "ED_Suchbegriff")->setText("Porto");
    templates.search();
    EXPECT_EQ(child<QTableView>(&templates, "DBGrid1")->model()->rowCount(), 1);
}

TEST_F(PostingDialogs, DiscountCalculatorWorksInAmounts)
{
    // The default 3 % gives 119,00 × 0,97 = 115,43.
    Skontorechner w(Amount::fromText("119"));
    EXPECT_EQ(child<QLineEdit>(&w, "ED_Original")->text(), "119,00");
    EXPECT_EQ(child<QLineEdit>(&w, "ED_Skonto")->text(), "3");
    EXPECT_EQ(child<QLabel>(&w, "LB_Ergebnis")->text(), "115,43");
    child<QLineEdit>(&w, "ED_Skonto")->setText("2,5");
    // 119,00 × 0,975 = 116,025, shown rounded as 116,03, which result returns as an Amount.
    EXPECT_EQ(child<QLabel>(&w, "LB_Ergebnis")->text(), "116,03");
    EXPECT_EQ(w.result(), Amount::fromText("116.03"));

    // From the posting window: "&OK" takes the result, "&Abbruch" rewrites the amount with 2 decimals.
    TBuchen posting(*context, TBuchen::Batch);
    auto* amount = child<QLineEdit>(&posting, "Betrag");
    amount->setText("200");
    test::onNextModal([](QWidget* calc) { test::PostingWindowFixture::child<QPushButton>(calc, "BT_OK")->click(); });
    child<QAction>(&posting, "Action_SkontoRechner")->trigger();
    // "&OK" writes the result with 3 %: 200 × 0,97 = 194,00.
    EXPECT_EQ(amount->text(), "194,00");
    amount->setText("12,5");
    test::onNextModal([](QWidget* calc) { test::PostingWindowFixture::child<QPushButton>(calc, "BT_Abbruch")->click(); });
    child<QAction>(&posting, "Action_SkontoRechner")->trigger();
    // "&Abbruch" leaves the value but rewrites 12,5 with two decimals.
    EXPECT_EQ(amount->text(), "12,50");
}

TEST_F(PostingDialogs, CashAccountPickerListsTheFinancialAccounts)
{
    Finanzkontowahl w(*context);
    EXPECT_EQ(w.windowTitle(), "Buchen auf Finanzkonto");
    auto* grid = child<QTableWidget>(&w, "DBGrid1");
    EXPECT_EQ(grid->toolTip(), "Auswahl der Finanzkonten");
    // Two financial accounts are listed; row 1 is account 1200.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Kontobezeichnung");
    grid->selectRow(1);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(w.chosen());
    EXPECT_EQ(w.chosen()->number, 1200);
    // The picker hands over the cash text, and a cash-book window built with it shows "BA" in
    // CB_Nummer.
    EXPECT_EQ(w.cashText(), "Bank~#~BA");
    TBuchen cash(*context, TBuchen::CashBook, w.chosen()->number, w.cashText());
    EXPECT_EQ(child<QComboBox>(&cash, "CB_Nummer")->currentText(), "BA");
}

} // namespace
} // namespace kx::gui
