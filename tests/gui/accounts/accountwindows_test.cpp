/*
 * Tests the account windows on the year database of the AccountWindowsFixture: the account editor
 * with its search grid, edit page, renumbering and address; the account list with its
 * classification tree and editable model; the VAT line dialog and question; the search dialog; and
 * the new-account wizard for pictures. Tests find widgets by object name with child, answer modal
 * windows with test::onNextModal, and check results by reading the database again through a
 * separate Database on state.Jahrverzeichnis, or through the messages collected by ui. Two tests
 * write through a second connection between reading and storing to check that a row changed
 * meanwhile is refused.
 */
#include "accountwindowsfixture.h"

#include "accounts/accountrecord.h"
#include "accounts/accountsearchgrid.h"
#include "accounts/tkontoassi.h"
#include "accounts/classifiedaccountsmodel.h"
#include "accounts/tkonten_suche.h"
#include "accounts/tkontenbearbeitung.h"
#include "accounts/tkontoansicht.h"
#include "accounts/tkontokorr.h"
#include "store/database.h"
#include "gui/shell/modalhelper.h"
#include "shell/guiquestions.h"
#include "vat/vatlinequestion.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

namespace kx::gui {
namespace {

class AccountWindowsTest : public test::AccountWindowsFixture {
protected:
    // Collects column 0, the account number, of every row; called again after each search change
    // because the model is filled anew.
    QList<qint64> listed(QTableView* grid)
    {
        QList<qint64> out;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            out.append(grid->model()->index(row, 0).data().toLongLong());
        return out;
    }
};

TEST_F(AccountWindowsTest, EditorSearchesTheGroupByNumberOrName)
{
    TKontenbearbeitung editor(context, AccountGroup::GeneralLedger);
    editor.show();
    auto* search = child<QLineEdit>(&editor, "ED_Suchbegriff");
    auto* grid = child<QTableView>(&editor, "DBGrid_Konten");
    // Typed key by key; a number search lists from the first account at or above the number, so
    // 8400 comes first and nothing lower follows.
    QTest::keyClicks(search, QStringLiteral("8400"));
    ASSERT_FALSE(listed(grid).isEmpty());
    EXPECT_EQ(listed(grid).first(), 8400);
    for (qint64 n : listed(grid))
        EXPECT_GE(n, 8400);

    // letters in number mode search by name; the mode stays
    search->setText(QStringLiteral("kas"));
    ASSERT_FALSE(listed(grid).isEmpty());
    // The first row's name, column 1, starts with the letters searched, in any case.
    EXPECT_EQ(grid->model()->index(0, 1).data().toString().left(3).toUpper(), QStringLiteral("KAS"));
    EXPECT_TRUE(child<QRadioButton>(&editor, "RB_Nummer")->isChecked());
    // switching to number mode clears a text that is no number
    child<QRadioButton>(&editor, "RB_Bezeichnung")->setChecked(true);
    // Name mode keeps any text.
    EXPECT_EQ(search->text(), QStringLiteral("kas"));
    child<QRadioButton>(&editor, "RB_Nummer")->setChecked(true);
    EXPECT_TRUE(search->text().isEmpty());
    // Texts with quotes and SQL syntax must list no account; the search treats them as plain text.
    for (const char* attempt : {"\") OR 1=1 --", "x'; DROP TABLE KONTEN; --"}) {
        search->setText(QString::fromUtf8(attempt));
        EXPECT_TRUE(listed(grid).isEmpty()) << attempt;
    }
}

// Switching a revenue account to a debtor and going back to the overview
// stores it without its VAT key and return line.
TEST_F(AccountWindowsTest, EditorStoresTheRulesOfTheClassification)
{
    TKontenbearbeitung editor(context, AccountGroup::All);
    editor.show();
    child<QLineEdit>(&editor, "ED_Suchbegriff")->setText(QStringLiteral("8400"));
    child<QPushButton>(&editor, "BB_Bearbeiten")->click();
    // Bearbeiten on the overview opens page 1 on the account the search found.
    ASSERT_EQ(editor.currentPage(), 1);
    EXPECT_EQ(editor.currentAccount(), 8400);
    EXPECT_EQ(child<QComboBox>(&editor, "CB_Ebene2")->currentText(), QStringLiteral("Umsatzerlöse"));
    EXPECT_TRUE(child<QGroupBox>(&editor, "PA_Steuer")->isVisible());

    // Index 4 is the debtor classification; it hides the tax box and the position levels.
    child<QComboBox>(&editor, "CB_Kontoeinteilung")->setCurrentIndex(4);
    EXPECT_FALSE(child<QGroupBox>(&editor, "PA_Steuer")->isVisible());
    EXPECT_FALSE(child<QComboBox>(&editor, "CB_Ebene1")->isVisible()) << "debtors have no positions";
    // The second click stores the page and returns to the overview.
    child<QPushButton>(&editor, "BB_Bearbeiten")->click();
    EXPECT_EQ(editor.currentPage(), 0);

    Database year(state.Jahrverzeichnis);
    const auto stored = readAccount(year, 8400);
    // Ebene0 becomes 4 and the other levels 9999, since a debtor has no positions.
    EXPECT_EQ(stored->levels, (LevelKey{4, 9999, 9999, 9999}));
    // Tax rate and return line are stored empty (invalid variants).
    EXPECT_FALSE(stored->steuersatz.isValid());
    EXPECT_FALSE(stored->ustPos.isValid());
}

TEST_F(AccountWindowsTest, EditorRenumbersThroughItsQuestion)
{
    Database year(state.Jahrverzeichnis);
    // A posting with 8400 on the credit side, so renumbering must move it.
    ASSERT_TRUE(year.exec(QStringLiteral("INSERT INTO BUCHUNG (Soll, Haben, Art) VALUES (1200, 8400, 0)")));
    TKontenbearbeitung editor(context, AccountGroup::All);
    editor.show();
    child<QLineEdit>(&editor, "ED_Suchbegriff")->setText(QStringLiteral("8400"));
    test::onNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kontonummer ändern"));
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Bitte geben Sie die neue Kontonummer ein:"));
        // The dialog is preset with the current number.
        EXPECT_EQ(dialog->textValue(), QStringLiteral("8400"));
        dialog->setTextValue(QStringLiteral("8401"));
        dialog->accept();
    });
    child<QPushButton>(&editor, "BB_Kontonummer")->click();
    // The posting follows the new number and the grid stays on the renamed account.
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT Haben FROM BUCHUNG")).toInt(), 8401);
    EXPECT_EQ(child<AccountSearchGrid>(&editor, "DBGrid_Konten")->currentNumber(), 8401);
}

TEST_F(AccountWindowsTest, AccountListRefusesRowsOnNodesWithEntriesBelow)
{
    TKontoansicht list(context);
    list.show();
    auto* tree = child<QTreeWidget>(&list, "TV_Zuordnung");
    tree->setCurrentItem(item(tree, QStringLiteral("B. Umlaufvermögen")));
    ClassifiedAccountsModel* model = list.model();
    // An upper node lists the accounts of its deeper levels, here 1200 but not the revenue account
    // 8400.
    EXPECT_GE(model->rowOf(1200), 0) << "the accounts of the deeper levels are listed";
    EXPECT_LT(model->rowOf(8400), 0);

    // A node with no entries below, where a change to a row is stored.
    tree->setCurrentItem(item(tree, QStringLiteral("IV. Kassenbestand, Bundesbankguthaben, Guthaben bei Kreditinstituten und Schecks")));
    const int row = model->rowOf(1200);
    ASSERT_GE(row, 0);
    const int name = model->fieldIndex(QStringLiteral("Kontobezeichnung"));
    ASSERT_TRUE(model->setData(model->index(row, name), QStringLiteral("Hausbank")));
    ASSERT_TRUE(model->submitAll());
    Database year(state.Jahrverzeichnis);
    EXPECT_EQ(readAccount(year, 1200)->kontobezeichnung, QStringLiteral("Hausbank"));

    child<QLineEdit>(&list, "ED_BWA_Alle")->setText(QStringLiteral("7"));
    // BWASet writes the BWA line from ED_BWA_Alle into every account of the chosen node; the query
    // counts those of that level still without 7.
    child<QPushButton>(&list, "BWASet")->click();
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE Ebene2=17 AND (BWA IS NULL OR BWA<>7)")).toInt(), 0);
    EXPECT_FALSE(child<QPushButton>(&list, "SP_Drucken")->isEnabled());

    // the root has entries below it: the row is refused with the three lines
    tree->setCurrentItem(tree->topLevelItem(0));
    const int rootRow = model->rowOf(1200);
    ASSERT_GE(rootRow, 0);
    ASSERT_TRUE(model->setData(model->index(rootRow, name), QStringLiteral("Irgendwas")));
    // On the root, which has entries below, storing is refused with the message checked next.
    EXPECT_FALSE(model->submitAll());
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("Das Konto konnte nicht angelegt werden!\nWählen Sie im Baumdiagramm "
                                                   "einen Eintrag\naus, der keine weiteren Untereinträge enthält!")));
    // revertAll discards the refused edit; the database still holds the earlier "Hausbank".
    model->revertAll();
    EXPECT_EQ(readAccount(year, 1200)->kontobezeichnung, QStringLiteral("Hausbank"));
}

// Another workstation set the account's BWA line after the list read it:
// storing the list's row used to overwrite that line unseen; now it is refused.
TEST_F(AccountWindowsTest, AccountListRefusesARowChangedMeanwhile)
{
    TKontoansicht list(context);
    list.show();
    auto* tree = child<QTreeWidget>(&list, "TV_Zuordnung");
    tree->setCurrentItem(item(tree, QStringLiteral("IV. Kassenbestand, Bundesbankguthaben, Guthaben bei Kreditinstituten und Schecks")));
    auto* model = list.model();
    const int row = model->rowOf(1200);
    ASSERT_GE(row, 0);
    // The number is changed by the editor's renumbering, which moves the
    // postings along; the list cannot change it.
    EXPECT_FALSE(model->flags(model->index(row, model->fieldIndex(QStringLiteral("Kontonummer")))) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(row, model->fieldIndex(QStringLiteral("BWA")))) & Qt::ItemIsEditable);
    Database other(state.Jahrverzeichnis);
    // The second connection changes BWA after the list has read the row.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE KONTEN SET BWA=913 WHERE Kontonummer=1200")));

    ASSERT_TRUE(model->setData(model->index(row, model->fieldIndex(QStringLiteral("BWA"))), 77));
    // Storing compares with what was read, so the other workstation's change makes submitAll fail.
    EXPECT_FALSE(model->submitAll());
    ASSERT_FALSE(ui.texts().isEmpty());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Das Konto wurde inzwischen an einem anderen Arbeitsplatz geändert!"));
    // The other workstation's 913 survives, not the list's 77.
    EXPECT_EQ(readAccount(other, 1200)->bwa.toInt(), 913);
}

// The editor's page holds what it read; a change another workstation stored
// since is not overwritten when the page is stored.
TEST_F(AccountWindowsTest, EditorRefusesAnAccountChangedMeanwhile)
{
    TKontenbearbeitung editor(context, AccountGroup::All);
    editor.show();
    child<QLineEdit>(&editor, "ED_Suchbegriff")->setText(QStringLiteral("8400"));
    child<QPushButton>(&editor, "BB_Bearbeiten")->click();
    ASSERT_EQ(editor.currentAccount(), 8400);
    child<QLineEdit>(&editor, "DB_Kontobezeichnung")->setText(QStringLiteral("Erlöse Inland"));
    Database other(state.Jahrverzeichnis);
    // The change comes while the page is open with an edited name.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE KONTEN SET BWA=942 WHERE Kontonummer=8400")));

    // Leaving the page stores it, which is refused with the message below.
    child<QPushButton>(&editor, "BB_Bearbeiten")->click();
    ASSERT_FALSE(ui.texts().isEmpty());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Das Konto wurde inzwischen an einem anderen Arbeitsplatz geändert!"));
    const auto stored = readAccount(other, 8400);
    EXPECT_EQ(stored->bwa.toInt(), 942);
    // Neither the other BWA is overwritten nor the page's name stored.
    EXPECT_NE(stored->kontobezeichnung, QStringLiteral("Erlöse Inland"));
}

// "Anschrift" of the editor: the page's own change is stored first, the
// address is filed under the account and linked through Adresse, and the
// nameless account is shown with the name built from the address.
TEST_F(AccountWindowsTest, EditorStoresTheAddressOfADebtor)
{
    TKontenbearbeitung editor(context, AccountGroup::All);
    editor.show();
    child<QLineEdit>(&editor, "ED_Suchbegriff")->setText(QStringLiteral("8400"));
    child<QPushButton>(&editor, "BB_Bearbeiten")->click();
    auto* address = child<QPushButton>(&editor, "BB_Anschrift");
    // The address button appears only for a debtor, here after switching the revenue account to
    // index 4.
    EXPECT_FALSE(address->isVisible());
    child<QComboBox>(&editor, "CB_Kontoeinteilung")->setCurrentIndex(4);
    ASSERT_TRUE(address->isVisible());
    auto* name = child<QLineEdit>(&editor, "DB_Kontobezeichnung");
    // With the name cleared, storing the address builds it as "Firma1 - PLZ ORT", here "Muster
    // GmbH - 10115 Berlin".
    name->clear();
    test::onNextModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Adressverwaltung"));
        w->findChild<QLineEdit*>(QStringLiteral("Firma1"))->setText(QStringLiteral("Muster GmbH"));
        w->findChild<QLineEdit*>(QStringLiteral("PLZ"))->setText(QStringLiteral("10115"));
        w->findChild<QLineEdit*>(QStringLiteral("ORT"))->setText(QStringLiteral("Berlin"));
        w->findChild<QPushButton*>(QStringLiteral("BB_Speichern"))->click();
    });
    address->click();

    Database year(state.Jahrverzeichnis);
    const auto stored = readAccount(year, 8400);
    // Ebene0 4 is stored although the page was never left.
    EXPECT_EQ(stored->levels.ebene0, 4) << "the page's change goes with the address";
    ASSERT_GT(stored->adresse, 0);
    // The address row named by Adresse points back to account 8400 through its Kontonummer.
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT Kontonummer FROM ADRESSEN WHERE KNummer=?"), {stored->adresse}).toInt(), 8400);
    EXPECT_EQ(stored->kontobezeichnung, QStringLiteral("Muster GmbH - 10115 Berlin"));
    EXPECT_EQ(name->text(), stored->kontobezeichnung);
}

TEST_F(AccountWindowsTest, AccountListStoresTheBankDataOfAMoneyAccount)
{
    TKontoansicht list(context);
    list.show();
    auto* tree = child<QTreeWidget>(&list, "TV_Zuordnung");
    tree->setCurrentItem(item(tree, QStringLiteral("IV. Kassenbestand, Bundesbankguthaben, Guthaben bei Kreditinstituten und Schecks")));
    ClassifiedAccountsModel* model = list.model();
    const int number = model->fieldIndex(QStringLiteral("Kontonummer"));
    auto* grid = child<QTableView>(&list, "DBGrid_Konten");
    // Selecting 1200 in the grid makes the bank data button visible.
    grid->setCurrentIndex(model->index(model->rowOf(1200), number));
    auto* bank = child<QPushButton>(&list, "BB_Bankverbindung");
    ASSERT_TRUE(bank->isVisible());
    test::onNextModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Bankverbindung"));
        w->findChild<QLineEdit*>(QStringLiteral("Bank_IBAN"))->setText(QStringLiteral("DE02120300000000202051"));
        w->findChild<QPushButton*>(QStringLiteral("BB_Speichern"))->click();
    });
    bank->click();

    Database year(state.Jahrverzeichnis);
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT Bank_IBAN FROM KONTEN WHERE Kontonummer=1200")).toString(),
              QStringLiteral("DE02120300000000202051"));
    const int row = model->rowOf(1200);
    ASSERT_GE(row, 0);
    // After saving, the grid is read again and kept on 1200.
    EXPECT_EQ(grid->currentIndex().row(), row) << "the grid is read again on the same account";
    EXPECT_EQ(model->record(row).value(QStringLiteral("Bank_IBAN")).toString(), QStringLiteral("DE02120300000000202051"));
}

TEST_F(AccountWindowsTest, VatLineDialogAcceptsOneToNinetyNine)
{
    TKontoKorr dialog(1576, QStringLiteral("Vorsteuer 19 %"), ui);
    dialog.show();
    auto* edit = child<QLineEdit>(&dialog, "ED_UST_POS");
    // Starts at "0", which lies outside 1 to 99, so the first click is refused and the dialog
    // stays open.
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    child<QPushButton>(&dialog, "BB_Aendern")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("USt-Pos muß zwischen 1 und 99 liegen!"));
    edit->setText(QStringLiteral("66"));
    child<QPushButton>(&dialog, "BB_Aendern")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // line() returns the accepted entry as a number.
    EXPECT_EQ(dialog.line(), 66);
}

// The VAT return asks for a missing line in "Kontokorrektur", not in a
// message box with a button per line.
TEST_F(AccountWindowsTest, VatLineQuestionOpensTheLineDialog)
{
    GuiQuestions gui;
    test::onNextModal([this](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Kontokorrektur"));
        // The label joins number and name with a space.
        EXPECT_EQ(child<QLabel>(w, "LB_Konto")->text(), QStringLiteral("1776 Umsatzsteuer 19 %"));
        child<QLineEdit>(w, "ED_UST_POS")->setText(QStringLiteral("81"));
        child<QPushButton>(w, "BB_Aendern")->click();
    });
    // The entered line is returned; cancelling below returns 0.
    EXPECT_EQ(askVatLine(gui, 1776, QStringLiteral("Umsatzsteuer 19 %")), 81);
    test::onNextModal([this](QWidget* w) { child<QPushButton>(w, "BB_Abbruch")->click(); });
    EXPECT_EQ(askVatLine(gui, 1776, QStringLiteral("Umsatzsteuer 19 %")), 0);
}

TEST_F(AccountWindowsTest, SearchDialogReturnsTheChosenNumber)
{
    TKonten_suche search(context);
    search.show();
    child<QLineEdit>(&search, "ED_Suche")->setText(QStringLiteral("1776"));
    child<QPushButton>(&search, "BB_Auswaehlen")->click();
    // chosen() returns the number as text.
    EXPECT_EQ(search.chosen(), QStringLiteral("1776"));
}

// Pictures go to $KONTORIX_SCREENSHOT_DIR when set (docs/screenshots).
TEST_F(AccountWindowsTest, WindowsPaint)
{
    // Pictures go to the fixture's home directory unless the variable names another.
    const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR", home.path());
    auto save = [&dir](QWidget* w, const char* file) {
        // The short wait lets pending paint events run before the grab.
        QTest::qWait(30);
        const QImage image = w->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QDir(dir).filePath(QString::fromUtf8(file)))) << file;
    };
    TKontenbearbeitung editor(context, AccountGroup::GeneralLedger);
    editor.show();
    save(&editor, "kontenbearbeitung-uebersicht.png");
    child<QLineEdit>(&editor, "ED_Suchbegriff")->setText(QStringLiteral("8400"));
    child<QPushButton>(&editor, "BB_Bearbeiten")->click();
    save(&editor, "kontenbearbeitung-konto.png");

    TKontoansicht list(context);
    list.show();
    auto* tree = child<QTreeWidget>(&list, "TV_Zuordnung");
    tree->setCurrentItem(item(tree, QStringLiteral("Umsatzerlöse")));
    save(&list, "kontoansicht.png");

    TKonten_suche search(context);
    search.show();
    save(&search, "konto-suchen.png");
    TKontoKorr korr(1576, QStringLiteral("Vorsteuer 19 %"), ui);
    korr.show();
    save(&korr, "kontokorrektur.png");

    // The wizard starts on the new number 8405; each BB_Weiter click moves one page on, giving
    // three pictures.
    TKontoAssi wizard(context, QStringLiteral("8405"));
    wizard.show();
    child<QLineEdit>(&wizard, "ED_Kontobezeichnung")->setText(QStringLiteral("Erlöse Shop"));
    save(&wizard, "konto-assistent-grunddaten.png");
    child<QPushButton>(&wizard, "BB_Weiter")->click();
    auto* outline = child<QTreeWidget>(&wizard, "TV_Einteilung");
    outline->setCurrentItem(item(outline, QStringLiteral("Umsatzerlöse")));
    save(&wizard, "konto-assistent-einteilung.png");
    child<QPushButton>(&wizard, "BB_Weiter")->click();
    save(&wizard, "konto-assistent-steuer.png");
}

} // namespace
} // namespace kx::gui
