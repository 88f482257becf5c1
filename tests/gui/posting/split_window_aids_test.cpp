#include "splitwindowfixture.h"

#include "posting/openitem.h"
#include "posting/tmacros.h"
#include "posting/tsplittform.h"

#include <QMimeData>
#include <QToolButton>

using namespace kx;
using namespace kx::test;
using gui::TSplittform;

namespace {

// The split fixture with customer 10000 (a debtor) and its invoice of
// 119.00 of 1 June, whose open item a split payment settles.
struct SplitWindowAids : SplitWindowFixture {
    qint64 item = 0;

    void SetUp() override
    {
        SplitWindowFixture::SetUp();
        insert("KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2"},
               {{10000, "Kunde Meier", 4, 9999, 9999}});
        StoreRequest invoice;
        invoice.posting.soll = 10000;
        invoice.posting.haben = 8400;
        invoice.posting.buchungstext = "Rechnung 17";
        invoice.inputs.amountText = "119";
        invoice.inputs.vatKey = 1;
        invoice.inputs.dateText = "2009-06-01";
        QString error;
        const auto postingSettings = readPostingSettings(state, &error);
        ASSERT_TRUE(postingSettings) << error.toStdString();
        ErrorList hints;
        PostingHooks hooks;
        PostingEngine engine(*year, *postingSettings, ui, hooks, clock, hints);
        const StoreResult stored = engine.store(invoice);
        ASSERT_EQ(stored.status, StoreStatus::Stored) << ui.texts().join("|").toStdString();
        item = stored.posting.offen;
        ASSERT_GT(item, 0);
    }
};

} // namespace

// A bank receipt of 200.00 split on the credit side: leaving the line
// account on the debtor offers its open item; the picked item fills text
// and amount, and the line's store settles it. The rest goes to revenue.
TEST_F(SplitWindowAids, DebtorLinePicksItsOpenItemAndSettlesIt)
{
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    const qint64 group = w.group().number();
    enter(&w, "Gesamt", "200");
    enter(&w, "DateEdit1", "20.06.2009");
    enter(&w, "TSoll", "1200");
    bool offered = false;
    whenModal("TOP_Ver", [&](QWidget* list) {
        offered = true;
        auto* grid = widget<QTableWidget>(list, "DBGrid_OP");
        ASSERT_EQ(grid->rowCount(), 1);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
    });
    enter(&w, "THaben", "10000");
    ASSERT_TRUE(offered);
    showActive(&w); // back from the open-item list, as the user is
    EXPECT_EQ(w.pickedOpenItem(), item);
    EXPECT_EQ(widget<QComboBox>(&w, "TText")->currentText(), "Rechnung 17");
    EXPECT_EQ(widget<QLineEdit>(&w, "Betrag")->text(), "119,00");
    press(&w, "BT_Buchen");
    ASSERT_EQ(w.group().lineCount(), 1) << ui.texts().join("|").toStdString();
    EXPECT_EQ(w.pickedOpenItem(), 0) << "the next line settles nothing";

    // Leaving a revenue account offers nothing.
    enter(&w, "THaben", "8400");
    enterText(&w, "TText", "Anzahlung");
    enter(&w, "Betrag", "81");
    press(&w, "BT_Buchen");
    EXPECT_EQ(widget<QLabel>(&w, "Lb_Rest")->text(), "0,00");
    press(&w, "BT_Ende");
    EXPECT_FALSE(w.isVisible());

    const OpenItem op = openitemtable::read(*year, item).value_or(OpenItem());
    EXPECT_EQ(op.offen, Amount());
    EXPECT_EQ(op.bezahlt, Amount::fromText("119"));
    EXPECT_EQ(op.abgeschlossen, 100);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OP").toInt(), 1) << "settled, not deleted";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Splittnummer = ? AND OPAbgeschlossen = ?", {group, item})
                  .toInt(),
              1);
    EXPECT_DOUBLE_EQ(saldo(10000), 0.0);
    EXPECT_DOUBLE_EQ(saldo(1200), 200.0);
    expectBalancesReplay();
}

// "OP-Ausgleich" lists every item; the fixed field offers the items of a
// debtor on the credit side (Sollsplitt), and "Abbruch" picks nothing.
TEST_F(SplitWindowAids, OpAusgleichListsAllItems)
{
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    whenModal("TOP_Ver", [](QWidget* list) {
        EXPECT_TRUE(widget<QRadioButton>(list, "RB_AlleOP")->isChecked());
        auto* grid = widget<QTableWidget>(list, "DBGrid_OP");
        grid->setCurrentCell(0, 0);
        QTest::mouseClick(widget<QPushButton>(list, "BB_Auswaehlen"), Qt::LeftButton);
    });
    press(&w, "BT_OPAusgleich");
    EXPECT_EQ(w.pickedOpenItem(), item);
    EXPECT_EQ(widget<QLineEdit>(&w, "Betrag")->text(), "119,00");

    press(&w, "BT_Verwerfen");
    EXPECT_EQ(w.pickedOpenItem(), 0);
    showActive(&w); // offscreen has no window manager to activate the window again after the list

    QTest::mouseClick(widget<QRadioButton>(&w, "RB_Sollsplitt"), Qt::LeftButton, {}, QPoint(6, 8));
    bool offered = false;
    whenModal("TOP_Ver", [&](QWidget* list) {
        offered = true;
        QTest::mouseClick(widget<QPushButton>(list, "BB_Abbruch"), Qt::LeftButton);
    });
    enter(&w, "TSoll", "10000");
    EXPECT_TRUE(offered);
    EXPECT_EQ(w.pickedOpenItem(), 0);
}

// The account search button and a dropped number fill the fields; the
// fixed field's button locks with it once the group has a line.
TEST_F(SplitWindowAids, AccountSearchAndDropFillTheFields)
{
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    whenModal("TKonten_suche", [](QWidget* search) {
        widget<QLineEdit>(search, "ED_Suche")->setText("1200");
        QTest::mouseClick(widget<QPushButton>(search, "BB_Auswaehlen"), Qt::LeftButton);
    });
    QTest::mouseClick(widget<QToolButton>(&w, "SB_KontenSoll"), Qt::LeftButton);
    showActive(&w); // back from the search, as the user is
    EXPECT_EQ(widget<QLineEdit>(&w, "TSoll")->text(), "1200");
    EXPECT_TRUE(widget<QLabel>(&w, "Lb_Soll")->text().startsWith("Bank"));
    EXPECT_EQ(widget<QToolButton>(&w, "SB_KontenHaben")->toolTip(), "zeige Kontenliste");

    auto* line = widget<QLineEdit>(&w, "THaben");
    QMimeData mime;
    for (const auto& [dragged, taken] : {std::pair<QString, bool>{"kein Konto", false}, {"8400", true}}) {
        mime.setText(dragged);
        QDragEnterEvent drag(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &drag);
        EXPECT_EQ(drag.isAccepted(), taken) << dragged.toStdString();
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &drop);
        EXPECT_EQ(line->text(), taken ? dragged : QString()) << dragged.toStdString();
    }
    enter(&w, "DateEdit1", "30.06.2009");
    enter(&w, "Betrag", "10");
    press(&w, "BT_Buchen");
    EXPECT_FALSE(widget<QToolButton>(&w, "SB_KontenSoll")->isEnabled());
    EXPECT_TRUE(widget<QToolButton>(&w, "SB_KontenHaben")->isEnabled());
}

// "B", "N", "S" and the mode combo show one mode; Enter in the mode or key
// combo goes to the amount; the discount calculator's result lands in it;
// "Währung umschalten" converts the typed amount.
TEST_F(SplitWindowAids, ModeButtonsDiscountAndCurrency)
{
    TSplittform w(context(), StoreRequest{});
    showActive(&w);
    auto* mode = widget<QComboBox>(&w, "CB_Br_Ne");
    struct Case {
        const char* button;
        int index;
    };
    for (const Case& c : {Case{"SB_Netto", 1}, Case{"SB_Steuer", 2}, Case{"SB_Brutto", 0}}) {
        QTest::mouseClick(widget<QToolButton>(&w, c.button), Qt::LeftButton);
        EXPECT_EQ(mode->currentIndex(), c.index) << c.button;
        EXPECT_TRUE(widget<QToolButton>(&w, c.button)->isChecked()) << c.button;
    }
    mode->setCurrentIndex(1);
    EXPECT_TRUE(widget<QToolButton>(&w, "SB_Netto")->isChecked());
    EXPECT_FALSE(widget<QToolButton>(&w, "SB_Brutto")->isChecked());
    for (const char* combo : {"CB_Br_Ne", "CB_MwSt"}) {
        widget<QComboBox>(&w, combo)->setFocus();
        QTest::keyClick(widget<QComboBox>(&w, combo), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "Betrag") << combo;
    }

    auto* amount = widget<QLineEdit>(&w, "Betrag");
    amount->setText("200");
    whenModal("Skontorechner", [](QWidget* calc) {
        widget<QLineEdit>(calc, "ED_Skonto")->setText("2");
        QTest::mouseClick(widget<QPushButton>(calc, "BT_OK"), Qt::LeftButton);
    });
    press(&w, "BT_Skonto");
    EXPECT_EQ(amount->text(), "196,00");

    auto* currency = widget<QToolButton>(&w, "SB_Waehrung");
    ASSERT_TRUE(currency->isEnabled());
    EXPECT_EQ(widget<QLabel>(&w, "Label10")->text(), "EUR");
    amount->setText("100");
    QTest::mouseClick(currency, Qt::LeftButton);
    EXPECT_EQ(amount->text(), "195,58");
    EXPECT_EQ(widget<QLabel>(&w, "Label10")->text(), "DM");
}

// "Buchung suchen" in the template window: the search over MACRO moves the
// list and the mask to the line found.
TEST_F(SplitWindowFixture, TemplateSearchMovesToTheLine)
{
    gui::TMacros w(context());
    showActive(&w);
    for (const auto& [debit, credit, text] : {std::tuple<QString, QString, QString>{"1200", "8400", "Miete"},
                                              {"4900", "1000", "Porto"}}) {
        enter(&w, "TSoll", debit);
        enter(&w, "THaben", credit);
        enterText(&w, "TText", text);
        enter(&w, "Betrag", "5");
        press(&w, "BT_Buchen");
    }
    const qint64 porto = scalar("SELECT BuchNr FROM MACRO WHERE Buchungstext = 'Porto'").toLongLong();
    whenModal("TBu_suche", [](QWidget* search) {
        widget<QComboBox>(search, "CB_Feld")->setCurrentText("Buchungstext");
        auto* text = widget<QLineEdit>(search, "ED_Suchbegriff");
        text->setText("Por%");
        QTest::keyClick(text, Qt::Key_Return);
        auto* grid = widget<QTableView>(search, "DBGrid1");
        ASSERT_EQ(grid->model()->rowCount(), 1);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::mouseClick(widget<QPushButton>(search, "BT_Uebernehmen"), Qt::LeftButton);
    });
    press(&w, "BT_Suchen");
    auto* list = widget<QTableWidget>(&w, "DBGrid1");
    ASSERT_GE(list->currentRow(), 0);
    EXPECT_EQ(list->item(list->currentRow(), 3)->text(), "Porto");
    EXPECT_EQ(widget<QComboBox>(&w, "TText")->currentText(), "Porto");
    EXPECT_EQ(widget<QLineEdit>(&w, "TSoll")->text(), "4900");
    // Stored again from there, the found line is changed, not copied.
    enter(&w, "Betrag", "7");
    press(&w, "BT_Buchen");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MACRO").toInt(), 2);
    EXPECT_EQ(scalar("SELECT Brutto FROM MACRO WHERE BuchNr = ?", {porto}).toDouble(), 7.0);
}
