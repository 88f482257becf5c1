/*
 * Exercises the settlement window TOpAusbuchen, which opens while a payment is stored against an
 * open item whose open amount it does not match. Each test books an invoice, builds a payment
 * request naming that item, lets runSettlementWindow prepare the request, registers an onNextModal
 * handler, and then calls store, during which the window appears modally and the handler drives
 * it. Afterwards the item's paid, discount and open amounts, the settling postings and the
 * customer's Saldo are checked. A payment of the exact open amount stores without any window.
 */
#include "openitemwindowfixture.h"

#include "posting/topausbuchen.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

namespace kx::gui {
namespace {

using test::child;
using test::labelText;
using test::money;
using OpenItemSettlementWindow = test::OpenItemWindowFixture;

TEST_F(OpenItemSettlementWindow, ShortPaymentAsDiscountGeneratesTheDiscountPosting)
{
    // Customer 10000 has 2 % discount terms, and 2 % of 119,00 is exactly the 2,38 short in the
    // payment below.
    const qint64 nummer = invoice("119,00");
    ASSERT_GT(nummer, 0);
    // 119,00 − 116,62 = 2,38, the difference the window shows and the discount posting must carry.
    StoreRequest r = payment("116,62", nummer);
    ASSERT_TRUE(runSettlementWindow(ctx, nullptr, r));
    bool shown = false;
    test::onNextModal([&](QWidget* w) {
        shown = true;
        EXPECT_EQ(w->objectName(), "TOpAusbuchen");
        EXPECT_EQ(w->windowTitle(), "Offenen-Posten Ausbuchen");
        EXPECT_EQ(labelText(w, "LB_SkontoOffen"), "119,00");
        EXPECT_EQ(labelText(w, "LB_SkontoBuchungsbetrag"), "116,62");
        EXPECT_EQ(labelText(w, "LB_Differenz"), "2,38");
        EXPECT_TRUE(child<QWidget>(w, "GB_Buchung")->isVisible());
        EXPECT_EQ(labelText(w, "LB_BuBrutto"), "119,00");
        // The discount choice is preselected for this short payment, and the list of further items
        // is hidden because there is no credit to spend.
        EXPECT_TRUE(child<QRadioButton>(w, "RB_Skonto")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(w, "RB_Angleichen2")->isVisible());
        EXPECT_FALSE(child<QRadioButton>(w, "RB_WeitereOP")->isVisible());
        // The key's discount account is preset, the reduction key has none.
        auto* accounts = child<QTableWidget>(w, "DBGrid_Konten");
        ASSERT_GE(accounts->currentRow(), 0);
        // The preset discount account 8736 is the one the fixture gave tax key 1, the revenue's
        // key.
        EXPECT_EQ(accounts->item(accounts->currentRow(), 0)->text(), "8736");
        test::OpenItemWindowFixture::picture(w, "OpAusbuchen_2.png");
        // Return presses the default "&Buchen" button, which books and closes the modal window so
        // store can return.
        QTest::keyClick(w, Qt::Key_Return); // "&Buchen" is the default button
    });
    const StoreResult s = store(r);
    // Confirms the window appeared at all; without it the handler's checks never ran.
    ASSERT_TRUE(shown);
    ASSERT_EQ(s.status, StoreStatus::Stored) << s.error.toStdString() << ui.texts().join("|").toStdString();

    const OpenItem op = item(nummer);
    EXPECT_EQ(op.bezahlt, money(116.62));
    EXPECT_EQ(op.skontoBe, money(2.38));
    EXPECT_EQ(op.offen, money(0));
    EXPECT_EQ(op.abgeschlossen, 100);
    // Both the payment and the generated discount booking name the item in OPAbgeschlossen; read
    // in BuchNr order, the payment comes first.
    const QList<PostingRecord> settling = postingsSettling(nummer);
    ASSERT_EQ(settling.size(), 2);
    EXPECT_EQ(settling[0].brutto, money(116.62));
    const PostingRecord& discount = settling[1];
    EXPECT_EQ(discount.buchungstext, "Skontoverrechnung (Zahlung)");
    EXPECT_EQ(discount.soll, 8736);
    EXPECT_EQ(discount.haben, 10000);
    EXPECT_EQ(discount.brutto, money(2.38));
    // The two bookings share one nonzero split number, so they belong together as one split
    // posting.
    EXPECT_EQ(discount.splittnummer, settling[0].splittnummer);
    EXPECT_NE(discount.splittnummer, 0);
    // 119,00 − 116,62 − 2,38 = 0, so the customer's balance is settled.
    EXPECT_EQ(field(10000, "Saldo"), money(0));
    // runningBalanceDrift returns a list for the account range 1400 to 1600; the message prints
    // its lines if the list is not empty.
    EXPECT_TRUE(test::runningBalanceDrift(*year, 1400, 1600).isEmpty())
        << test::runningBalanceDrift(*year, 1400, 1600).join("\n").toStdString();
}

TEST_F(OpenItemSettlementWindow, OverpaymentSettlesTheFurtherItemChosen)
{
    const qint64 first = invoice("119,00", 10000, "Rechnung 1");
    const qint64 second = invoice("81,00", 10000, "Rechnung 2");
    invoice("50,00", 10010, "anderer Kunde"); // never offered: another account
    // 200,00 against a first item of 119,00 leaves a credit of 81,00, exactly the second invoice.
    StoreRequest r = payment("200,00", first);
    ASSERT_TRUE(runSettlementWindow(ctx, nullptr, r));
    bool shown = false;
    test::onNextModal([&](QWidget* w) {
        shown = true;
        EXPECT_EQ(labelText(w, "LB_ListeOffen"), "119,00");
        EXPECT_EQ(labelText(w, "LB_ListeBuchungsbetrag"), "200,00");
        EXPECT_EQ(labelText(w, "LB_Guthaben"), "81,00");
        EXPECT_EQ(labelText(w, "LB_Personenkonto"), "10000");
        EXPECT_EQ(labelText(w, "LB_Personenkontoname"), "Kunde Meier");
        EXPECT_TRUE(child<QRadioButton>(w, "RB_WeitereOP")->isChecked());
        auto* others = child<QTableWidget>(w, "DBGrid_KontoOP");
        // Only customer 10000's other open item is offered; the 10010 invoice is not.
        ASSERT_EQ(others->rowCount(), 1);
        EXPECT_EQ(others->item(0, 1)->text(), "Rechnung 2");
        others->setCurrentCell(0, 0);
        QTest::mouseClick(child<QPushButton>(w, "BT_Auswaehlen"), Qt::LeftButton);
        EXPECT_EQ(child<QTableWidget>(w, "DBGrid_AuswahlOP")->rowCount(), 2);
        // Adding the second item raises the listed open amount to 119,00 + 81,00 = 200,00 and the
        // credit to 0,00.
        EXPECT_EQ(labelText(w, "LB_ListeOffen"), "200,00");
        EXPECT_EQ(labelText(w, "LB_Guthaben"), "0,00");
        test::OpenItemWindowFixture::picture(w, "OpAusbuchen_1.png");
        QTest::mouseClick(child<QPushButton>(w, "BB_Buchen"), Qt::LeftButton);
    });
    const StoreResult s = store(r);
    ASSERT_TRUE(shown);
    ASSERT_EQ(s.status, StoreStatus::Stored) << s.error.toStdString();
    for (qint64 n : {first, second}) {
        const OpenItem op = item(n);
        EXPECT_EQ(op.abgeschlossen, 100) << n;
        EXPECT_EQ(op.offen, money(0)) << n;
        EXPECT_EQ(op.bezahlt, op.betrag) << n;
    }
    // The stored payment itself points to the first item, the one the request named.
    EXPECT_EQ(s.posting.opAbgeschlossen, first);
    EXPECT_EQ(field(10000, "Saldo"), money(0));
}

TEST_F(OpenItemSettlementWindow, PartialPaymentKeepsTheRestOpenAndMovesTheDueDate)
{
    const qint64 nummer = invoice("119,00");
    const QDate due = item(nummer).termin3;
    // The due date from the fixture's 30-day terms, which the partial payment will move.
    ASSERT_EQ(due, QDate(2009, 7, 1));
    StoreRequest r = payment("50,00", nummer);
    ASSERT_TRUE(runSettlementWindow(ctx, nullptr, r));
    test::onNextModal([&](QWidget* w) {
        auto* days = child<QSpinBox>(w, "SE_Tage");
        // The day field stays disabled until partial payment is chosen, and the discount account
        // grid is disabled while it is.
        EXPECT_FALSE(days->isEnabled());
        child<QRadioButton>(w, "RB_Teilzahlung")->click();
        EXPECT_TRUE(days->isEnabled());
        EXPECT_FALSE(child<QTableWidget>(w, "DBGrid_Konten")->isEnabled());
        days->setFocus();
        days->selectAll();
        QTest::keyClicks(days, "14");
        // 14 days are added to the item's due date, and the label shows the resulting date.
        EXPECT_EQ(labelText(w, "LB_Zahlungsziel"), "15.07.2009");
        QTest::mouseClick(child<QPushButton>(w, "BB_Buchen"), Qt::LeftButton);
    });
    const StoreResult s = store(r);
    ASSERT_EQ(s.status, StoreStatus::Stored) << s.error.toStdString();
    const OpenItem op = item(nummer);
    // 119,00 − 50,00 = 69,00 stays open, the item stays open, and the due date is the one shown in
    // the window.
    EXPECT_EQ(op.offen, money(69));
    EXPECT_EQ(op.bezahlt, money(50));
    EXPECT_TRUE(op.isOpen());
    EXPECT_EQ(op.termin3, QDate(2009, 7, 15));
    EXPECT_EQ(field(10000, "Saldo"), money(69));
}

TEST_F(OpenItemSettlementWindow, AbbruchStoresNothingAndAnExactPaymentShowsNoWindow)
{
    const qint64 nummer = invoice("119,00");
    const qint64 postings = year->scalar("SELECT COUNT(*) FROM BUCHUNG").toLongLong();
    StoreRequest r = payment("100,00", nummer);
    ASSERT_TRUE(runSettlementWindow(ctx, nullptr, r));
    // "Abbruch" closes the window; store then reports Cancelled.
    test::onNextModal([](QWidget* w) { QTest::mouseClick(child<QPushButton>(w, "BB_Abbruch"), Qt::LeftButton); });
    EXPECT_EQ(store(r).status, StoreStatus::Cancelled);
    // No booking was written, so the item and Saldo keep the full 119,00.
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG").toLongLong(), postings);
    EXPECT_EQ(item(nummer).offen, money(119));
    EXPECT_EQ(field(10000, "Saldo"), money(119));

    // The exact amount: closed at once; a window would block this store.
    StoreRequest exact = payment("119,00", nummer);
    ASSERT_TRUE(runSettlementWindow(ctx, nullptr, exact));
    ASSERT_EQ(store(exact).status, StoreStatus::Stored);
    EXPECT_EQ(item(nummer).abgeschlossen, 100);
    EXPECT_EQ(item(nummer).bezahlt, money(119));
}

TEST_F(OpenItemSettlementWindow, AdjustingTheAmountStoresThePaymentAtTheOpenAmount)
{
    const qint64 nummer = invoice("119,00");
    // 150,00 against an item of 119,00: adjusting books the payment at the open amount instead.
    StoreRequest r = payment("150,00", nummer);
    ASSERT_TRUE(runSettlementWindow(ctx, nullptr, r));
    test::onNextModal([](QWidget* w) {
        child<QRadioButton>(w, "RB_Angleichen")->click();
        // Adjusting hides the item lists, since no further item or credit is involved.
        EXPECT_FALSE(child<QWidget>(w, "PA_Listen")->isVisible());
        QTest::mouseClick(child<QPushButton>(w, "BB_Buchen"), Qt::LeftButton);
    });
    const StoreResult s = store(r);
    ASSERT_EQ(s.status, StoreStatus::Stored) << s.error.toStdString();
    // The stored posting's gross is 119,00, not the 150,00 entered, and the item closes.
    EXPECT_EQ(s.posting.brutto, money(119));
    EXPECT_EQ(item(nummer).abgeschlossen, 100);
}

} // namespace
} // namespace kx::gui
