/*
 * GUI tests for TKonto_Journal in its account, posting, cost-centre and batch-scope views. The
 * fixture stores three postings through the normal posting path. Each test builds a window and
 * shows it, because the list is only built after the window appears. It then drives the window
 * with keys on the search field or the grid, and checks labels, rows and the BUCHUNG table.
 * storedText reads the table directly, so marks written by F11 and F12 are checked where they land
 * rather than in the list. Settings written when one window closes are read by the next window in
 * the same test.
 */
#include "gui/posting/postingwindowfixture.h"

#include "common/numbers.h"
#include "reports/tkonto_journal.h"
#include "support/datadir_helpers.h"
#include "support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

namespace kx::test {
namespace {

using gui::TKonto_Journal;

// Three postings of the fixture's year: two sales with output tax, one rent
// payment with input tax (a batch posting with cost centre 100), then one
// dialog sale.
struct JournalWindow : PostingWindowFixture {
    void SetUp() override
    {
        PostingWindowFixture::SetUp();
        // One posting to store: debit and credit account, the amount as entered text, the VAT key,
        // the posting text, cost centre one and the area. The third row alone has area 1, and the
        // F7 test expects that posting to be refused.
        struct Row {
            qint64 soll, haben;
            const char* amount;
            int vat;
            const char* text;
            const char* cost;
            int area;
        };
        const Row rows[] = {{1200, 8400, "119", 1, "Verkauf Ware", "", 0},
                            {4200, 1200, "50", 2, "Miete Büro", "100", 0},
                            {1200, 8400, "238", 1, "Verkauf Dienst", "", 1}};
        for (const Row& row : rows) {
            StoreRequest r = request(row.soll, row.haben, row.amount, row.vat);
            r.posting.buchungstext = row.text;
            r.posting.kosten1 = row.cost;
            r.area = row.area;
            // A failed store stops SetUp, and the row's text in the message shows which posting
            // failed.
            ASSERT_EQ(store(r).status, StoreStatus::Stored) << row.text;
        }
    }

    static QString label(QWidget* w, const char* name) { return child<QLabel>(w, name)->text(); }

    static void key(TKonto_Journal& w, Qt::Key k)
    {
        // Every key goes to the search field ED_Suchen, so these tests expect the window to handle
        // F-keys and arrows typed there.
        QTest::keyClick(child<QLineEdit>(&w, "ED_Suchen"), k);
    }

    static void showList(TKonto_Journal& w)
    {
        w.show();
        // The 20 ms wait runs the event loop so that the deferred build of the list can happen
        // before the test reads rows.
        QTest::qWait(20); // the list is built after the window shows
    }

    QString storedText(qint64 buchNr)
    {
        // Reads from the year database, not from the window's list, so the result shows what the
        // window actually wrote.
        return year->scalar("SELECT Buchungstext FROM BUCHUNG WHERE BuchNr = ?", {buchNr}).toString();
    }
};

TEST_F(JournalWindow, TheAccountJournalShowsTheAccountsTotalsAndTheKeysSearchAndMark)
{
    TKonto_Journal w(*context, JournalMode::Account, JournalScope::All);
    EXPECT_EQ(w.windowTitle(), "Kontenjournal");
    showList(w);
    // With the account field empty the account view lists all three fixture postings.
    EXPECT_EQ(w.rowCount(), 3) << "no account: every posting";
    EXPECT_EQ(label(&w, "LB_Summe1"), "Gesamtbrutto:");

    auto* account = child<QLineEdit>(&w, "ED_Konto");
    account->setText("4711");
    QTest::keyClick(account, Qt::Key_Return);
    // 4711 is not in the chart, so the name label shows the unknown-account text instead of a
    // name.
    EXPECT_EQ(label(&w, "LB_Kontoname"), "unbekanntes Konto");
    account->setText("1200");
    QTest::keyClick(account, Qt::Key_Return);
    EXPECT_EQ(label(&w, "LB_Kontoname"), "Bank");
    EXPECT_EQ(focused(), "DBGrid_Journal") << "Enter moves to the grid";
    EXPECT_EQ(label(&w, "LB_Summe1"), "Saldo aus der Buchungsliste:");
    // Account 1200 is debited with 119 and 238 (357,00) and credited with the 50 rent (50,00), so
    // its balance is 357 − 50 = 307,00.
    EXPECT_EQ(label(&w, "LB_Wert1"), "307,00");
    EXPECT_EQ(label(&w, "LB_Summe2"), "Soll:");
    EXPECT_EQ(label(&w, "LB_Wert2"), "357,00");
    EXPECT_EQ(label(&w, "LB_Wert3"), "50,00");

    // F8 finds, F11 marks, F12 unmarks, F5 rebuilds on the same posting.
    child<QLineEdit>(&w, "ED_Suchen")->setText("miete");
    // Starting from row 0 makes F8 search the whole list for "miete".
    w.setCurrentRow(0);
    key(w, Qt::Key_F8);
    // The rent's posting number is kept so the test can check that F5 rebuilds the list on that
    // same posting.
    const qint64 rent = w.postingAt(w.currentRow())->buchNr;
    EXPECT_EQ(w.postingAt(w.currentRow())->buchungstext, "Miete Büro");
    key(w, Qt::Key_F11);
    // F11 writes the mark as a leading "*" into the stored text.
    EXPECT_EQ(storedText(rent), "*Miete Büro");
    key(w, Qt::Key_F5);
    EXPECT_EQ(w.postingAt(w.currentRow())->buchNr, rent);
    EXPECT_EQ(w.postingAt(w.currentRow())->buchungstext, "*Miete Büro");
    key(w, Qt::Key_F12);
    EXPECT_EQ(storedText(rent), "Miete Büro");
    // A second F8 after the rent finds no further match, so the status label reports it.
    key(w, Qt::Key_F8);
    EXPECT_EQ(label(&w, "LB_Suchstatus"), "nicht gefunden");
    EXPECT_EQ(w.postingAt(w.currentRow())->buchNr, rent) << "nothing found: the old position stays";

    // F9 searches on (here from the first posting) and marks what it finds.
    child<QLineEdit>(&w, "ED_Suchen")->setText("verkauf");
    // Only a prefix is checked, because either sale may be the first match depending on the list's
    // order.
    child<QCheckBox>(&w, "CB_AllesDurchsuchen")->setChecked(true);
    key(w, Qt::Key_F9);
    const PostingRecord found = w.postingAt(w.currentRow()).value();
    EXPECT_TRUE(found.buchungstext.startsWith("*Verkauf")) << found.buchungstext.toStdString();
    // The mark is written to the database at once, not only to the list.
    EXPECT_EQ(storedText(found.buchNr), found.buchungstext);
    const int at = w.currentRow();
    // Down and Up on the search field move the grid's current row by one.
    key(w, Qt::Key_Down);
    EXPECT_EQ(w.currentRow(), at + 1);
    key(w, Qt::Key_Up);
    EXPECT_EQ(w.currentRow(), at);
}

TEST_F(JournalWindow, F7ChangesABatchPostingInTheSecondGridAndRefusesADialogPosting)
{
    TKonto_Journal w(*context, JournalMode::Postings, JournalScope::All);
    showList(w);
    auto* edit = child<QTableWidget>(&w, "DBGrid_Aendern");
    // The list's order is not fixed here, so rows are looked up by their text. The lookup answers
    // -1 when no row has that text.
    const auto rowOf = [&w](const QString& text) {
        for (int i = 0; i < w.rowCount(); ++i)
            if (w.postingAt(i)->buchungstext == text)
                return i;
        return -1;
    };
    w.setCurrentRow(rowOf("Miete Büro"));
    const qint64 rent = w.postingAt(w.currentRow())->buchNr;
    key(w, Qt::Key_F7);
    EXPECT_TRUE(edit->isVisible());
    // In the second grid, column 5 holds the gross amount and column 4 the posting text.
    EXPECT_EQ(edit->item(0, 5)->text(), "50,00");
    edit->item(0, 4)->setText("Miete Lager");
    edit->item(0, 5)->setText("59,50");
    QTest::mouseClick(child<QPushButton>(&w, "BT_Weiter"), Qt::LeftButton);
    // If the change is refused the grid stays open, and the window's messages show why.
    EXPECT_FALSE(edit->isVisible()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(storedText(rent), "Miete Lager");
    EXPECT_DOUBLE_EQ(year->scalar("SELECT Brutto FROM BUCHUNG WHERE BuchNr = ?", {rent}).toDouble(), 59.5);
    // The rent is credited to 1200, so its credit balance moves from 50,00 to the new 59,50.
    EXPECT_EQ(field(1200, "Haben"), Amount::fromText("59,50")) << "the balances follow the change";
    EXPECT_EQ(w.postingAt(w.currentRow())->buchungstext, "Miete Lager") << "the list is rebuilt on it";

    w.setCurrentRow(rowOf("Verkauf Dienst"));
    key(w, Qt::Key_F7);
    // The dialog-area sale is refused with a message naming the dialog area, and nothing is
    // written.
    edit->item(0, 4)->setText("geändert");
    QTest::mouseClick(child<QPushButton>(&w, "BT_Weiter"), Qt::LeftButton);
    EXPECT_TRUE(ui.texts().join('|').contains("Dialogbereich")) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(edit->isVisible()) << "a refused change stays in the second grid";
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isVisible());
    // After Escape no row carries the refused text, so neither the list nor the stored posting
    // changed.
    EXPECT_EQ(rowOf("geändert"), -1);
}

TEST_F(JournalWindow, ScopeAndPeriodLimitThePostingJournal)
{
    // The batch scope leaves out the area 1 sale, which leaves two postings.
    TKonto_Journal w(*context, JournalMode::Postings, JournalScope::Batch);
    EXPECT_EQ(w.windowTitle(), "Stapel-Buchungsjournal");
    showList(w);
    EXPECT_EQ(w.rowCount(), 2);
    EXPECT_EQ(label(&w, "LB_Summe1"), "Gesamtbrutto:");
    // The gross total is 119 + 50 = 169,00. The VAT is 19,00 from the sale plus 50 − 50/1.19 =
    // 7,98 from the rent, which gives 26,98.
    EXPECT_EQ(label(&w, "LB_Wert1"), "169,00");
    EXPECT_EQ(label(&w, "LB_Summe2"), "MwSt-Summe:");
    EXPECT_EQ(label(&w, "LB_Wert2"), "26,98");

    auto* months = child<QComboBox>(&w, "CB_Monat");
    // Index 0 of the month list is January, and the fixture has no postings then.
    months->setCurrentIndex(0);
    child<QRadioButton>(&w, "RB_Monat")->setChecked(true);
    EXPECT_EQ(w.rowCount(), 0) << "nothing in January";
    // An empty list leaves the total caption blank.
    EXPECT_EQ(label(&w, "LB_Summe1"), "");
    child<QRadioButton>(&w, "RB_Buchungsjahr")->setChecked(true);
    EXPECT_EQ(w.rowCount(), 2);
}

TEST_F(JournalWindow, WithoutAChosenOrderThePostingsRunByDateAndShowTheirPostingNumber)
{
    // Entered last, dated first.
    insertRows(state.Jahrverzeichnis, "BUCHUNG",
               {"Datum", "Art", "Buchungsnummer", "Buchungstext", "Soll", "Haben", "Brutto", "Netto", "USTBetrag"},
               {{"2009-02-01", 1, "N1", "Nachtrag", 1200, 8400, 10.0, 10.0, 0.0}});
    // The row inserted last has the highest BuchNr, and that number must appear in column 11.
    const qint64 late = year->scalar("SELECT MAX(BuchNr) FROM BUCHUNG").toLongLong();
    TKonto_Journal w(*context, JournalMode::Postings, JournalScope::All);
    showList(w);
    ASSERT_EQ(w.rowCount(), 4);
    // With no order chosen the combo shows only its placeholder, "nach Datum".
    EXPECT_EQ(child<QComboBox>(&w, "CB_Sortierung1")->placeholderText(), "nach Datum");
    QAbstractItemModel* model = child<QTableView>(&w, "DBGrid_Journal")->model();
    EXPECT_EQ(model->headerData(11, Qt::Horizontal).toString(), "Buch.-Nr.");
    // The inserted posting is dated before the fixture's postings, so it comes first even though
    // it was entered last.
    EXPECT_EQ(model->index(0, 4).data().toString(), "Nachtrag");
    EXPECT_EQ(model->index(0, 11).data().toString(), QString::number(late));
    // The three of one day in the order they were entered.
    QList<qint64> sameDay;
    // Rows 1 to 3 are the fixture's postings. Ascending posting numbers mean they keep their order
    // of entry within the day.
    for (int row = 1; row < 4; ++row)
        sameDay << model->index(row, 11).data().toLongLong();
    EXPECT_TRUE(std::is_sorted(sameDay.begin(), sameDay.end()));
}

TEST_F(JournalWindow, TheCostJournalAsksForItsCostCentreAndPrintsAsPdf)
{
    // Adds cost centre 100, the rent's cost centre, so the combo has something to choose.
    ASSERT_TRUE(year->exec("INSERT INTO Kostenstelle (Nummer, Kostenstelle, Art) VALUES ('100', 'Verwaltung', 0)"));
    TempDir out;
    TKonto_Journal w(*context, JournalMode::CostCentre, JournalScope::All);
    // The chooser returns a fixed path, so no file dialog opens.
    w.setFileChooser([&out](const QString&) { return out.filePath("kosten.pdf"); });
    showList(w);
    // Exporting before any cost centre is chosen shows a prompt and writes no file.
    w.exportPdf();
    EXPECT_TRUE(ui.texts().contains("Bitte eine Kostenstelle wählen!")) << ui.texts().join('|').toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath("kosten.pdf")));

    // Index 0 selects cost centre 100, and only the rent carries it.
    child<QComboBox>(&w, "CB_Kosten")->setCurrentIndex(0);
    ASSERT_EQ(w.rowCount(), 1);
    EXPECT_EQ(w.postingAt(0)->buchungstext, "Miete Büro");
    w.exportPdf();
    QFile pdf(out.filePath("kosten.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    // The other export actions stay disabled in this view.
    for (const char* later : {"Action_Excel", "Action_Word", "Action_CSV", "Action_Spaltendesigner"})
        EXPECT_FALSE(child<QAction>(&w, later)->isEnabled()) << later;
}

// A journal longer than the pages the window keeps: Ctrl+End in the grid
// reaches the newest posting, whose record is read without the ones
// between, and the totals count every row.
TEST_F(JournalWindow, ALongJournalIsReadInPagesAndCtrlEndReachesTheNewestPosting)
{
    // Adds two pages more than the window keeps, so the list cannot stay in memory as a whole and
    // Ctrl+End has to jump to the end.
    const int added = PostingPages::kPageRows * (PostingPages::kPagesKept + 2);
    QList<QVariantList> rows;
    for (int i = 1; i <= added; ++i)
        rows.append({"2009-12-31", 0, QString("Z%1").arg(i, 5, 10, QChar('0')), QString("Zeile %1").arg(i), 1200, 8400,
                     1, 1, 0});
    insertRows(state.Jahrverzeichnis, "BUCHUNG",
               {"Datum", "Art", "Buchungsnummer", "Buchungstext", "Soll", "Haben", "Brutto", "Netto", "USTBetrag"}, rows);

    TKonto_Journal w(*context, JournalMode::Postings, JournalScope::All);
    showList(w);
    // The three fixture postings plus the added rows.
    ASSERT_EQ(w.rowCount(), 3 + added);
    auto* grid = child<QTableView>(&w, "DBGrid_Journal");
    grid->setFocus();
    // Ctrl+End is sent to the grid itself, which is why the grid is given focus first.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.currentRow(), w.rowCount() - 1);
    EXPECT_EQ(grid->model()->index(w.currentRow(), 4).data().toString(), QString("Zeile %1").arg(added));
    EXPECT_EQ(label(&w, "LB_Summe1"), "Gesamtbrutto:");
    // The gross total is the fixture's 119 + 50 + 238 = 407 plus 1 for each added row.
    EXPECT_EQ(label(&w, "LB_Wert1"), amountText(2, 119 + 50 + 238 + added)) << "the totals count every row";
}

TEST_F(JournalWindow, TheWindowKeepsItsOrdersAndAccountPerMode)
{
    {
        TKonto_Journal w(*context, JournalMode::Account, JournalScope::All);
        showList(w);
        child<QLineEdit>(&w, "ED_Konto")->setText("8400");
        child<QComboBox>(&w, "CB_Sortierung1")->setCurrentIndex(5);
        // Closing the first window stores its account and order for the account view.
        w.close();
    }
    // A different scope still restores the account view's account and order. The period starts
    // again on the fiscal year.
    TKonto_Journal again(*context, JournalMode::Account, JournalScope::Dialog);
    EXPECT_EQ(child<QLineEdit>(&again, "ED_Konto")->text(), "8400");
    EXPECT_EQ(child<QComboBox>(&again, "CB_Sortierung1")->currentIndex(), 5);
    EXPECT_TRUE(child<QRadioButton>(&again, "RB_Buchungsjahr")->isChecked());
    TKonto_Journal other(*context, JournalMode::Postings, JournalScope::All);
    // The posting view keeps its own order, and nothing was stored for it, so its combo has no
    // selection (-1).
    EXPECT_EQ(child<QComboBox>(&other, "CB_Sortierung1")->currentIndex(), -1);
}

TEST_F(JournalWindow, Pictures)
{
    // Pictures go to KONTORIX_SCREENSHOT_DIR, or to the current directory when that variable is
    // unset.
    const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR", QDir::currentPath());
    const auto picture = [&dir](QWidget& w, const char* name) {
        // Resized to 1180×640, the window must still fit on a 1280×800 screen.
        w.resize(1180, 640);
        w.show();
        QTest::qWait(50);
        EXPECT_LE(w.width(), 1280);
        EXPECT_LE(w.height(), 800);
        // Each visible, named child must lie wholly inside the window. Qt's own helper widgets,
        // named with "qt_", are skipped.
        for (QWidget* c : w.findChildren<QWidget*>()) {
            if (!c->isVisible() || c->objectName().isEmpty() || c->objectName().startsWith("qt_"))
                continue;
            EXPECT_TRUE(w.rect().contains(QRect(c->mapTo(&w, QPoint(0, 0)), c->size()))) << c->objectName().toStdString();
        }
        EXPECT_TRUE(w.grab().toImage().save(QDir(dir).filePath(name)));
    };
    {
        TKonto_Journal w(*context, JournalMode::Postings, JournalScope::All);
        picture(w, "TKonto_Journal.png");
    }
    {
        TKonto_Journal w(*context, JournalMode::Account, JournalScope::All);
        child<QLineEdit>(&w, "ED_Konto")->setText("1200");
        w.show();
        QTest::qWait(20);
        // Return is pressed after the window shows, so the picture has the account's name and
        // totals.
        QTest::keyClick(child<QLineEdit>(&w, "ED_Konto"), Qt::Key_Return);
        picture(w, "TKonto_Journal_Kontenjournal.png");
    }
}

} // namespace
} // namespace kx::test
