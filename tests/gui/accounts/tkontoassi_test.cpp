/*
 * Drives the account creation wizard over a company with the delivered chart. Page 0 takes the
 * number and name, page 1 a leaf of the classification tree, and page 2 the settings for that kind
 * of account before BB_Anlegen stores it. wizard() builds and shows the window on first use, so
 * focus and default buttons behave as they do for a user. The stored result is read through a
 * second Database on the year directory, and the address, bank and key windows opened from page 2
 * are answered by handlers queued with onNextModal before their button is clicked.
 */
#include "accountwindowsfixture.h"

#include "accounts/accountrecord.h"
#include "accounts/tko_steuerwahl.h"
#include "accounts/tkontoassi.h"
#include "store/database.h"
#include "gui/shell/modalhelper.h"
#include "gui/accelerators.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace kx::gui {
namespace {

class KontoAssiTest : public test::AccountWindowsFixture {
protected:
    // The text is typed key by key, so the wizard's checks run on every character. Some tests use
    // setText instead, which sets the whole text at once.
    void typeInto(const char* name, const QString& text)
    {
        auto* edit = child<QLineEdit>(&wizard(), name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    TKontoAssi& wizard()
    {
        // The wizard is built once per test with an empty preset number. It needs the context that
        // SetUp fills.
        if (!wizard_) {
            wizard_ = std::make_unique<TKontoAssi>(context, QString());
            wizard_->show();
        }
        return *wizard_;
    }
    QPushButton* button(const char* name) { return child<QPushButton>(&wizard(), name); }

    std::unique_ptr<TKontoAssi> wizard_;
};

TEST_F(KontoAssiTest, NumberPageShowsWhetherTheNumberIsFree)
{
    auto* state = child<QLabel>(&wizard(), "LB_Status");
    EXPECT_FALSE(button("BB_Weiter")->isEnabled()) << "empty number";
    typeInto("ED_Kontonummer", QStringLiteral("1200"));
    // 1200 already exists in the chart, so Weiter stays disabled.
    EXPECT_TRUE(state->text().startsWith(QStringLiteral("Belegt durch: ")));
    EXPECT_FALSE(button("BB_Weiter")->isEnabled());
    typeInto("ED_Kontonummer", QStringLiteral("1205"));
    EXPECT_EQ(state->text(), QStringLiteral("Kontonummer ist frei"));
    EXPECT_TRUE(button("BB_Weiter")->isEnabled());

    // Enter in the name goes on only with a free number
    typeInto("ED_Kontonummer", QStringLiteral("1200"));
    auto* name = child<QLineEdit>(&wizard(), "ED_Kontobezeichnung");
    QTest::keyClick(name, Qt::Key_Return);
    // With a taken number, Enter in the name stays on page 0.
    EXPECT_EQ(wizard().currentPage(), 0);
    typeInto("ED_Kontonummer", QStringLiteral("1205"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(wizard().currentPage(), 1);
}

// The wizard widened with every typed character of a long name (560 -> 1,108
// px, past the screen's edge), and Enter did nothing on the tree page.
TEST_F(KontoAssiTest, KeepsItsSizeWhileTypingAndEnterGoesOn)
{
    const QSize before = wizard().size();
    // Account 10 of SKR 03 has a name of some 130 characters: "Belegt durch: " shows it.
    typeInto("ED_Kontonummer", QStringLiteral("10"));
    QApplication::processEvents();
    EXPECT_EQ(wizard().size(), before);
    EXPECT_TRUE(child<QLabel>(&wizard(), "LB_Status")->toolTip().startsWith(QStringLiteral("Belegt durch: Entgeltlich")));
    typeInto("ED_Kontobezeichnung", QString(300, QLatin1Char('W')));
    QApplication::processEvents();
    EXPECT_EQ(wizard().size(), before);
    // 300 characters were typed but only 250 kept.
    EXPECT_EQ(child<QLineEdit>(&wizard(), "ED_Kontobezeichnung")->text().size(), 250) << "as long as the field holds";

    typeInto("ED_Kontonummer", QStringLiteral("1205"));
    QTest::keyClick(child<QLineEdit>(&wizard(), "ED_Kontonummer"), Qt::Key_Return);
    // Enter in the number field moves the focus to the name and does not leave the page.
    EXPECT_EQ(wizard().currentPage(), 0) << "Enter in the number moves to the name";
    EXPECT_TRUE(child<QLineEdit>(&wizard(), "ED_Kontobezeichnung")->hasFocus());
    QTest::keyClick(child<QLineEdit>(&wizard(), "ED_Kontobezeichnung"), Qt::Key_Return);
    ASSERT_EQ(wizard().currentPage(), 1);
    EXPECT_TRUE(button("BB_Weiter")->isDefault());

    auto* tree = child<QTreeWidget>(&wizard(), "TV_Einteilung");
    // item() searches all levels of the tree, so the leaf is found without expanding its parents.
    tree->setCurrentItem(item(tree, QStringLiteral("IV. Kassenbestand, Bundesbankguthaben, Guthaben bei Kreditinstituten und Schecks")));
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_EQ(wizard().currentPage(), 2) << "Enter on the tree page goes on";
    EXPECT_TRUE(button("BB_Anlegen")->isDefault());
    // An empty list means no Alt+letter shortcut is shared by two controls on the page.
    EXPECT_EQ(test::clashingAccelerators(&wizard()), QStringList{}) << "Alt+letter reaches one control";
    EXPECT_FALSE(button("BB_Weiter")->isDefault());
    EXPECT_EQ(wizard().size(), before);
}

// The whole road of a money account: the third page shows bank data only,
// and the tax fields typed meanwhile are not stored.
TEST_F(KontoAssiTest, CreatesAMoneyAccountOnALeafOfTheTree)
{
    typeInto("ED_Kontonummer", QStringLiteral("1205"));
    typeInto("ED_Kontobezeichnung", QStringLiteral("Sparkasse"));
    button("BB_Weiter")->click();
    ASSERT_EQ(wizard().currentPage(), 1);

    auto* tree = child<QTreeWidget>(&wizard(), "TV_Einteilung");
    tree->setCurrentItem(item(tree, QStringLiteral("B. Umlaufvermögen")));
    // A node with entries below it cannot be chosen; only a leaf enables Weiter.
    EXPECT_FALSE(button("BB_Weiter")->isEnabled()) << "a node with entries below it";
    tree->setCurrentItem(item(tree, QStringLiteral("IV. Kassenbestand, Bundesbankguthaben, Guthaben bei Kreditinstituten und Schecks")));
    ASSERT_TRUE(button("BB_Weiter")->isEnabled());
    button("BB_Weiter")->click();
    ASSERT_EQ(wizard().currentPage(), 2);
    // isVisibleTo() checks visibility relative to the wizard itself, independent of whether the
    // window is on screen.
    EXPECT_FALSE(child<QComboBox>(&wizard(), "CB_Steuersatz")->isVisibleTo(&wizard()));
    EXPECT_TRUE(button("BB_Bankverbindung")->isVisibleTo(&wizard()));
    EXPECT_FALSE(button("BB_Anschrift")->isVisibleTo(&wizard()));
    child<QLineEdit>(&wizard(), "ED_UST_POS")->setText(QStringLiteral("81"));

    button("BB_Anlegen")->click();
    EXPECT_EQ(wizard().result(), QDialog::Accepted);
    EXPECT_EQ(wizard().createdNumber(), QStringLiteral("1205"));
    Database year(state.Jahrverzeichnis);
    const auto stored = readAccount(year, 1205);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->kontobezeichnung, QStringLiteral("Sparkasse"));
    // The stored levels are those of the chosen leaf.
    EXPECT_EQ(stored->levels, (LevelKey{1, 6, 17, 9999}));
    EXPECT_FALSE(stored->ustPos.isValid());
}

TEST_F(KontoAssiTest, RevenueAccountKeepsItsTaxSettingsAndCancelCreatesNothing)
{
    typeInto("ED_Kontonummer", QStringLiteral("8405"));
    child<QLineEdit>(&wizard(), "ED_Kontobezeichnung")->setText(QStringLiteral("Erlöse Shop"));
    button("BB_Weiter")->click();
    auto* tree = child<QTreeWidget>(&wizard(), "TV_Einteilung");
    tree->setCurrentItem(item(tree, QStringLiteral("Umsatzerlöse")));
    button("BB_Weiter")->click();
    ASSERT_EQ(wizard().currentPage(), 2);
    auto* vat = child<QComboBox>(&wizard(), "CB_Steuersatz");
    ASSERT_TRUE(vat->isVisibleTo(&wizard()));
    ASSERT_GT(vat->count(), 1);
    vat->setCurrentIndex(1);
    child<QLineEdit>(&wizard(), "ED_UST_POS")->setText(QStringLiteral("81"));
    // Going back and forward again keeps the tax settings typed on page 2.
    button("BB_Zurueck")->click();
    EXPECT_EQ(wizard().currentPage(), 1);
    button("BB_Weiter")->click();
    button("BB_Anlegen")->click();

    Database year(state.Jahrverzeichnis);
    const auto stored = readAccount(year, 8405);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ustPos.toInt(), 81);
    // The stored tax rate is the data of the chosen combo entry, not its index.
    EXPECT_EQ(stored->steuersatz, vat->itemData(1));

    // This wizard starts with "8406" preset; Abbruch leaves createdNumber() empty and stores no
    // account.
    TKontoAssi second(context, QStringLiteral("8406"));
    second.show();
    child<QPushButton>(&second, "BB_Abbruch")->click();
    EXPECT_TRUE(second.createdNumber().isEmpty());
    EXPECT_FALSE(readAccount(year, 8406));
}

// The new account is not stored while its address and bank data are typed:
// both wait in the wizard and are stored with the account, the address
// linked and the nameless account named after it.
TEST_F(KontoAssiTest, DebtorTakesItsAddressAndBankDataAlong)
{
    // No name is typed: the account takes its name from the address.
    typeInto("ED_Kontonummer", QStringLiteral("10005"));
    button("BB_Weiter")->click();
    auto* tree = child<QTreeWidget>(&wizard(), "TV_Einteilung");
    tree->setCurrentItem(item(tree, QStringLiteral("Debitoren (Kunden)")));
    button("BB_Weiter")->click();
    ASSERT_EQ(wizard().currentPage(), 2);
    ASSERT_TRUE(button("BB_Anschrift")->isVisible());
    ASSERT_TRUE(button("BB_Bankverbindung")->isVisible());

    // Each handler is queued just before the button whose modal window it answers.
    test::onNextModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Adressverwaltung"));
        w->findChild<QLineEdit*>(QStringLiteral("Firma1"))->setText(QStringLiteral("Muster GmbH"));
        w->findChild<QLineEdit*>(QStringLiteral("PLZ"))->setText(QStringLiteral("10115"));
        w->findChild<QLineEdit*>(QStringLiteral("ORT"))->setText(QStringLiteral("Berlin"));
        w->findChild<QPushButton*>(QStringLiteral("BB_Speichern"))->click();
    });
    button("BB_Anschrift")->click();
    test::onNextModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Bankverbindung"));
        w->findChild<QLineEdit*>(QStringLiteral("Bank_BIC"))->setText(QStringLiteral("BYLADEM1001"));
        w->findChild<QPushButton*>(QStringLiteral("BB_Speichern"))->click();
    });
    button("BB_Bankverbindung")->click();
    Database year(state.Jahrverzeichnis);
    EXPECT_FALSE(readAccount(year, 10005)) << "nothing of the account is stored before Anlegen";

    button("BB_Anlegen")->click();
    const auto stored = readAccount(year, 10005);
    ASSERT_TRUE(stored);
    // The name is built as in the address form: Firma1 - PLZ ORT.
    EXPECT_EQ(stored->kontobezeichnung, QStringLiteral("Muster GmbH - 10115 Berlin"));
    ASSERT_GT(stored->adresse, 0);
    // The stored address row points back to the new account.
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT Kontonummer FROM ADRESSEN WHERE KNummer=?"), {stored->adresse}).toInt(), 10005);
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT Bank_BIC FROM KONTEN WHERE Kontonummer=10005")).toString(),
              QStringLiteral("BYLADEM1001"));
}

TEST_F(KontoAssiTest, KeySelectorSetsTheVatKey)
{
    typeInto("ED_Kontonummer", QStringLiteral("8405"));
    button("BB_Weiter")->click();
    auto* tree = child<QTreeWidget>(&wizard(), "TV_Einteilung");
    tree->setCurrentItem(item(tree, QStringLiteral("Umsatzerlöse")));
    button("BB_Weiter")->click();
    auto* vat = child<QComboBox>(&wizard(), "CB_Steuersatz");
    ASSERT_GT(vat->count(), 2);
    int picked = 0;
    test::onNextModal([&picked](QWidget* w) {
        // Any other window is closed so that the test cannot block on it.
        auto* selector = qobject_cast<TKo_Steuerwahl*>(w);
        if (!selector) {
            ADD_FAILURE() << "no key selector";
            w->close();
            return;
        }
        selector->findChild<QTableWidget*>(QStringLiteral("DBGrid1"))->setCurrentCell(1, 0);
        // The key is read while the row is current, before BB_Auswahl closes the selector.
        picked = selector->chosenKey();
        selector->findChild<QPushButton*>(QStringLiteral("BB_Auswahl"))->click();
    });
    button("BB_Steuerwahl")->click();
    ASSERT_GT(picked, 0);
    // The combo box now shows the key that was picked.
    EXPECT_EQ(vat->currentData().toInt(), picked);
    button("BB_Anlegen")->click();
    Database year(state.Jahrverzeichnis);
    EXPECT_EQ(readAccount(year, 8405)->steuersatz.toInt(), picked);
}

} // namespace
} // namespace kx::gui
