/*
 * Drives the window TOp_Anlegen in two uses: storing a posting opens it through WindowHooks to
 * create an open item, and editOpenItemOfPosting opens it for an existing item. The fixture builds
 * requests, invoices and payments, stores them and reads items back, so each test checks both what
 * the window shows and what lands in the OP table. Saving creates or updates the item, Abbruch
 * stores the posting alone, and a settled item is shown with amount and save disabled.
 */
#include "openitemwindowfixture.h"

#include "gui/accelerators.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kx::gui {
namespace {

using test::child;
using test::labelText;
using test::money;
using OpenItemCreationWindow = test::OpenItemWindowFixture;

TEST_F(OpenItemCreationWindow, CreatesTheItemWithTheAddressTermsByKeyboard)
{
    WindowHooks windowHooks;
    // Pointing the hooks at the fixture's context makes storeWith open the window while storing.
    windowHooks.ctx = &ctx;
    StoreRequest r = request(10000, 8400, "119,00", 1, EntryMode::Gross, "2009-06-01");
    r.posting.buchungstext = "Rechnung 4711";
    // Set by the handler, to prove the window did open.
    bool shown = false;
    test::onNextModal([&](QWidget* w) {
        shown = true;
        EXPECT_EQ(w->objectName(), "TOp_Anlegen");
        EXPECT_EQ(w->windowTitle(), "offenen Posten anlegen");
        auto* text = child<QLineEdit>(w, "E_Bezeichnung");
        EXPECT_EQ(text->text(), "Rechnung 4711");
        EXPECT_EQ(child<QLineEdit>(w, "E_Betrag")->text(), "119,00");
        EXPECT_EQ(child<QLineEdit>(w, "E_Skonto1")->text(), "2,00");
        EXPECT_EQ(child<QLineEdit>(w, "E_Skonto2")->text(), "1,00");
        // The three dates lie 10, 20 and 30 days after the posting date 2009-06-01, giving 11
        // June, 21 June and 1 July.
        EXPECT_EQ(child<QDateEdit>(w, "DT_Termin1")->date(), QDate(2009, 6, 11));
        EXPECT_EQ(child<QDateEdit>(w, "DT_Termin2")->date(), QDate(2009, 6, 21));
        EXPECT_EQ(child<QDateEdit>(w, "DT_Termin3")->date(), QDate(2009, 7, 1));
        EXPECT_TRUE(labelText(w, "LB_Konto").startsWith("10000"));
        test::OpenItemWindowFixture::picture(w, "TOp_Anlegen.png");
        // No two controls of the window may share an Alt key.
        EXPECT_EQ(test::clashingAccelerators(w), QStringList{});
        // The amount takes no letter: Alt+S is "&Speichern", never an "s" in it.
        auto* amount = child<QLineEdit>(w, "E_Betrag");
        amount->setFocus();
        QTest::keyClicks(amount, "s");
        EXPECT_EQ(amount->text(), "119,00");
        EXPECT_EQ(child<QPushButton>(w, "BB_Speichern")->text(), "&Speichern");

        // Enter walks the fields; from "Netto bis zum" to "Speichern",
        // Escape there goes back to the description.
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, "Rechnung 4711 Meier");
        // Expected focus after each Enter; on reaching E_Skonto1 the loop replaces its 2,00 by 3,
        // which the item later stores as skonto 3.
        const char* order[] = {"E_Betrag", "E_Skonto1", "DT_Termin1", "E_Skonto2", "DT_Termin2", "DT_Termin3",
                               "BB_Speichern"};
        for (const char* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
            if (QString(next) == "E_Skonto1") {
                auto* e = child<QLineEdit>(w, "E_Skonto1");
                e->selectAll();
                QTest::keyClicks(e, "3");
            }
        }
        // Escape on the save button moves back to the description without closing the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), text);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(child<QPushButton>(w, "BB_Speichern"), Qt::LeftButton);
    });
    const StoreResult s = storeWith(windowHooks, r);
    ASSERT_TRUE(shown);
    ASSERT_EQ(s.status, StoreStatus::Stored) << s.error.toStdString();
    ASSERT_GT(s.posting.offen, 0);
    const OpenItem op = item(s.posting.offen);
    EXPECT_EQ(op.bezeichnung, "Rechnung 4711 Meier");
    EXPECT_EQ(op.betrag, money(119));
    // Nothing is paid yet, so the open amount equals the amount.
    EXPECT_EQ(op.offen, money(119));
    EXPECT_EQ(op.skonto, 3);
    EXPECT_EQ(op.termin3, QDate(2009, 7, 1));
    EXPECT_EQ(op.kontonummer, 10000);
    // The item is tied to its posting through the posting's number.
    EXPECT_EQ(op.dialognummer, s.posting.buchNr);
}

TEST_F(OpenItemCreationWindow, AbbruchStoresThePostingWithoutItem)
{
    WindowHooks windowHooks;
    windowHooks.ctx = &ctx;
    test::onNextModal([](QWidget* w) { QTest::mouseClick(child<QPushButton>(w, "BB_Abbruch"), Qt::LeftButton); });
    const StoreResult s = storeWith(windowHooks, request(10000, 8400, "119,00", 1, EntryMode::Gross, "2009-06-01"));
    ASSERT_EQ(s.status, StoreStatus::Stored);
    // Offen 0 marks a posting without item, and the OP table stays empty.
    EXPECT_EQ(s.posting.offen, 0);
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM OP").toInt(), 0);
}

TEST_F(OpenItemCreationWindow, EditsTheItemOfAPostingAndRefusesASettledOne)
{
    const qint64 nummer = invoice("119,00");
    // The posting that carries the item is found through its Offen column.
    const qint64 buchNr = year->scalar("SELECT BuchNr FROM BUCHUNG WHERE Offen = ?", {nummer}).toLongLong();
    test::onNextModal([](QWidget* w) {
        EXPECT_FALSE(child<QLabel>(w, "LB_Hinweis")->isVisible());
        auto* amount = child<QLineEdit>(w, "E_Betrag");
        amount->setFocus();
        amount->selectAll();
        // The third decimal is not kept: the item stores 120.
        QTest::keyClicks(amount, "120,004");
        child<QPlainTextEdit>(w, "M_Bemerkung")->setPlainText("Teillieferung");
        QTest::mouseClick(child<QPushButton>(w, "BB_Speichern"), Qt::LeftButton);
    });
    editOpenItemOfPosting(ctx, nullptr, buchNr);
    OpenItem op = item(nummer);
    EXPECT_EQ(op.betrag, money(120));
    EXPECT_EQ(op.offen, money(120));
    EXPECT_EQ(op.bemerkung, "Teillieferung");

    // Paying the full 120 settles the item, so the next edit shows the notice and disables amount
    // and save.
    StoreRequest pay = payment("120,00", nummer);
    ASSERT_EQ(store(pay).status, StoreStatus::Stored);
    test::onNextModal([](QWidget* w) {
        EXPECT_EQ(labelText(w, "LB_Hinweis"), "Achtung: Der OP ist schon abgeschlossen !");
        EXPECT_FALSE(child<QLineEdit>(w, "E_Betrag")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(w, "BB_Speichern")->isEnabled());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    editOpenItemOfPosting(ctx, nullptr, buchNr);
    EXPECT_EQ(item(nummer).bezahlt, money(120));

    // A posting without item: the notice, no window.
    const StoreResult plain = store(request(1200, 8400, "10,00", 0));
    ASSERT_EQ(plain.status, StoreStatus::Stored);
    editOpenItemOfPosting(ctx, nullptr, plain.posting.buchNr);
    EXPECT_EQ(ui.texts().last(), "Achtung: Der OP wurde nicht gefunden!");
}

} // namespace
} // namespace kx::gui
