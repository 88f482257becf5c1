/*
 * Exercises the open-item list window TOP_Ver through its widgets. Each test books invoices and
 * bills with the fixture, opens the window in one OpenItemListKind, then drives its searches,
 * radio buttons, buttons and actions with QTest and checks grids, labels and the year's tables.
 * Print requests go to a hook that runs the job builder at once, so the test can read the project
 * and variables without a print dialog. The last tests cover a posting window removing an item
 * beside an open list, and the modal picker pickOpenItem.
 */
#include "openitemwindowfixture.h"

#include "posting/tbuchen.h"
#include "posting/top_ver.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

namespace kx::gui {
namespace {

using test::child;
using test::labelText;
using OpenItemListWindow = test::OpenItemWindowFixture;

// Reads column c of every row, from top to bottom, so the result compares against an expected list
// in the order the grid shows it.
QStringList column(QTableWidget* t, int c)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, c)->text();
    return out;
}

TEST_F(OpenItemListWindow, ListsSumsAndSearchesByAccountAndOverAll)
{
    // Two invoices for customer 10000, one for 10010 and one supplier bill for 70000, so the
    // account grid has three rows and the items differ by account.
    invoice("119,00", 10000, "Rechnung Meier 1");
    invoice("81,00", 10000, "Rechnung Meier 2");
    invoice("40,00", 10010, "Rechnung Schmidt");
    bill("59,50", "Lieferung Papier");

    TOP_Ver w(ctx, OpenItemListKind::ManageBoth);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Offene Postenverwaltung");
    EXPECT_EQ(labelText(&w, "LB_Konten"), "Debitoren/Kreditoren:");
    auto* accounts = child<QTableWidget>(&w, "DBGrid_Konten");
    auto* items = child<QTableWidget>(&w, "DBGrid_OP");
    // The first account is current after opening, so the item grid shows only customer 10000's two
    // invoices.
    EXPECT_EQ(column(accounts, 0), QStringList({"10000", "10010", "70000"}));
    EXPECT_EQ(column(items, 2), QStringList({"Rechnung Meier 1", "Rechnung Meier 2"}));
    // The sum covers the items shown: 119,00 + 81,00 = 200,00.
    EXPECT_EQ(labelText(&w, "LB_Summe"), "200,00");

    // Account search: by number, by a part of the name; no match stays and beeps.
    auto* search = child<QLineEdit>(&w, "E_KontoSuche");
    search->setFocus();
    QTest::keyClicks(search, "70000");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(accounts->currentRow(), 2);
    EXPECT_EQ(column(items, 2), QStringList({"Lieferung Papier"}));
    EXPECT_EQ(labelText(&w, "LB_Summe"), "59,50");
    search->clear();
    // A leading "%" searches a part of the account name instead of the number; "schmi" finds
    // "Kunde Schmidt", which is row 1.
    QTest::keyClicks(search, "%schmi");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(accounts->currentRow(), 1);
    search->clear();
    QTest::keyClicks(search, "Niemand");
    QTest::keyClick(search, Qt::Key_Return);
    // No account matches, so the current row stays on the one the previous search found.
    EXPECT_EQ(accounts->currentRow(), 1);

    // All items: the account part and the dunning buttons go.
    child<QRadioButton>(&w, "RB_AlleOP")->click();
    EXPECT_FALSE(child<QWidget>(&w, "PA_Konten")->isVisible());
    EXPECT_FALSE(child<QWidget>(&w, "PA_Mahnung")->isVisible());
    // With all items, the grid holds the three invoices and the bill, and the sum is 119,00 +
    // 81,00 + 40,00 + 59,50 = 299,50.
    EXPECT_EQ(items->rowCount(), 4);
    EXPECT_EQ(labelText(&w, "LB_Summe"), "299,50");

    // Item search over Bezeichnung and Belegnummer.
    auto* itemSearch = child<QLineEdit>(&w, "E_OPSuche");
    itemSearch->setFocus();
    QTest::keyClicks(itemSearch, "papier");
    QTest::keyClick(itemSearch, Qt::Key_Return);
    EXPECT_EQ(items->item(items->currentRow(), 2)->text(), "Lieferung Papier");
    // A hit moves the focus from the search field to the item grid.
    EXPECT_EQ(w.focusWidget(), items);
    itemSearch->setText("gibt es nicht");
    QTest::keyClick(itemSearch, Qt::Key_Return);
    // A miss leaves the text selected, so the next typing replaces it.
    EXPECT_EQ(itemSearch->selectedText(), "gibt es nicht");
}

TEST_F(OpenItemListWindow, DebtorViewSortsAndPicturesAtTheScreenSize)
{
    invoice("119,00", 10000, "B Rechnung");
    invoice("81,00", 10000, "A Rechnung");
    invoice("40,00", 10010, "C Rechnung");
    bill("59,50");
    // The Debtors kind lists only customer accounts; supplier 70000 is left out even though its
    // bill exists.
    TOP_Ver w(ctx, OpenItemListKind::Debtors);
    w.show();
    EXPECT_EQ(labelText(&w, "LB_Konten"), "Debitoren:");
    EXPECT_EQ(column(child<QTableWidget>(&w, "DBGrid_Konten"), 0), QStringList({"10000", "10010"}));
    child<QRadioButton>(&w, "RB_AlleOP")->click();
    auto* sort = child<QComboBox>(&w, "CB_Sortierung");
    // The invoices were booked in the order B, A, C; sorting by Bezeichnung reorders them
    // alphabetically.
    sort->setCurrentIndex(sort->findText("Bezeichnung"));
    EXPECT_EQ(column(child<QTableWidget>(&w, "DBGrid_OP"), 2),
              QStringList({"A Rechnung", "B Rechnung", "C Rechnung"}));
    // The bill is not a debtor item, so the sum is 119,00 + 81,00 + 40,00 = 240,00.
    EXPECT_EQ(labelText(&w, "LB_Summe"), "240,00");
    child<QRadioButton>(&w, "RB_EinKonto")->click();
    // The screenshot is taken in single-account view; picture also checks that the window fits
    // 1280 by 800.
    picture(&w, "TOP_Ver.png");
}

// What the window handed to the print dialog, with the job its builder made.
struct PrintSeen {
    // The print kind passed to the request, e.g. 11 for a dunning letter and 12 for the list, as
    // the tests below expect.
    int kind = 0;
    QString project;
    // Empty when the builder failed; error then holds its message, which the assertions print.
    std::optional<PrintJob> job;
    QString error;
};

// Replaces the window's print request with a lambda that runs the builder at once and appends the
// outcome; seen is captured by reference, so the list must outlive every print the window makes.
void watchPrints(TOP_Ver& w, QList<PrintSeen>& seen)
{
    w.setPrintRequest([&seen](int kind, const QString& project, const TDruckerausgabe::JobBuilder& build) {
        PrintSeen s{kind, project, std::nullopt, {}};
        // The builder gets the address of s.error, so a failed build leaves its reason beside the
        // empty job.
        s.job = build(&s.error);
        seen.append(s);
    });
}

TEST_F(OpenItemListWindow, DunningRaisesTheLevelAndNeverLowersIt)
{
    const qint64 nummer = invoice("119,00");
    TOP_Ver w(ctx, OpenItemListKind::ManageAll);
    QList<PrintSeen> prints;
    watchPrints(w, prints);
    w.show();
    // Dunning level 3 straight away: the status becomes 3 and the date lands in the third slot,
    // index 2, of mahnung.
    QTest::mouseClick(child<QPushButton>(&w, "BT_Mahnung3"), Qt::LeftButton);
    EXPECT_EQ(item(nummer).status, 3);
    EXPECT_EQ(item(nummer).mahnung[2], clock.today());
    // The letter of that level, with the raised level and its date.
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints[0].kind, 11);
    EXPECT_EQ(prints[0].project, "MAHN3.LST");
    ASSERT_TRUE(prints[0].job) << prints[0].error.toStdString();
    EXPECT_EQ(prints[0].job->variables.value("OP_STATUS"), "3");
    EXPECT_EQ(prints[0].job->variables.value("OP_MAHNUNG3"), clock.today().toString(Qt::ISODate));
    // A lower level after a higher one records its date in slot index 1 but keeps status 3; the
    // grid's column 9 shows the kept status.
    QTest::mouseClick(child<QPushButton>(&w, "BT_Mahnung2"), Qt::LeftButton);
    EXPECT_EQ(item(nummer).status, 3);
    EXPECT_EQ(item(nummer).mahnung[1], clock.today());
    EXPECT_EQ(child<QTableWidget>(&w, "DBGrid_OP")->item(0, 9)->text(), "3");

    // An account without items: nothing to dun.
    auto* search = child<QLineEdit>(&w, "E_KontoSuche");
    search->setText("70000");
    QTest::keyClick(search, Qt::Key_Return);
    // The account search selects supplier 70000, which has no items in this test, so the item grid
    // is empty.
    ASSERT_EQ(child<QTableWidget>(&w, "DBGrid_OP")->rowCount(), 0);
    QTest::mouseClick(child<QPushButton>(&w, "BT_Mahnung1"), Qt::LeftButton);
    EXPECT_EQ(ui.texts().last(), "Sie haben keinen OP ausgewählt!");
    // The two prints are those of levels 3 and 2; the click without an item adds none and only
    // shows the message.
    EXPECT_EQ(prints.size(), 2) << "nothing printed without an item";
}

TEST_F(OpenItemListWindow, ListeDruckenPrintsTheItemsTheGridShows)
{
    invoice("119,00", 10000, "Rechnung Meier 1");
    invoice("40,00", 10010, "Rechnung Schmidt");
    bill("59,50", "Lieferung Papier");
    // Debtors kind with all items selected, so the supplier's bill must not reach the printed
    // list.
    TOP_Ver w(ctx, OpenItemListKind::Debtors);
    QList<PrintSeen> prints;
    watchPrints(w, prints);
    w.show();
    child<QRadioButton>(&w, "RB_AlleOP")->click();
    QTest::mouseClick(child<QPushButton>(&w, "BB_ListeDrucken"), Qt::LeftButton);
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints[0].kind, 12);
    EXPECT_EQ(prints[0].project, "OPLISTE.LST");
    ASSERT_TRUE(prints[0].job) << prints[0].error.toStdString();
    QStringList texts;
    // The job's records are walked with next(), and each row's OP_BEZEICHNUNG is collected, giving
    // the printed items in order.
    auto records = prints[0].job->openRecords();
    while (records->next())
        texts << records->names().value("OP_BEZEICHNUNG");
    EXPECT_EQ(texts, QStringList({"Rechnung Meier 1", "Rechnung Schmidt"})) << "the debtors' items only";
    EXPECT_FALSE(child<QPushButton>(&w, "BB_Excel")->isEnabled());
}

TEST_F(OpenItemListWindow, OpEntfernenDeletesTheItemAndItsLink)
{
    const qint64 nummer = invoice("119,00");
    // The booking that created the item points to it through Offen; its BuchNr is kept to check
    // the link after the deletion.
    const qint64 buchNr = year->scalar("SELECT BuchNr FROM BUCHUNG WHERE Offen = ?", {nummer}).toLongLong();
    ASSERT_GT(buchNr, 0);
    TOP_Ver w(ctx, OpenItemListKind::ManageAll);
    w.show();
    auto* grid = child<QTableWidget>(&w, "DBGrid_OP");
    ASSERT_EQ(grid->rowCount(), 1);
    QAction* remove = grid->findChild<QAction*>("Action_OpEntfernen");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Op-Entfernen");
    remove->trigger();
    // The action removes the row from the grid, the OP table row, and resets the booking's Offen
    // to 0 or NULL, which COALESCE both reads as 0.
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM OP").toInt(), 0);
    EXPECT_EQ(year->scalar("SELECT COALESCE(Offen, 0) FROM BUCHUNG WHERE BuchNr = ?", {buchNr}).toLongLong(), 0);
}

// An item removed in a posting window left the open-item list beside it
// unchanged until it was opened again; the list follows at once.
TEST_F(OpenItemListWindow, FollowsAnItemRemovedInAPostingWindow)
{
    invoice("119,00");
    invoice("81,00", 10010, "Rechnung Schmidt");
    // The list is built before the posting window and shows both items; it is never reopened, so
    // its grid must follow the removal by itself.
    TOP_Ver list(ctx, OpenItemListKind::ManageAll);
    child<QRadioButton>(&list, "RB_AlleOP")->click();
    auto* grid = child<QTableWidget>(&list, "DBGrid_OP");
    ASSERT_EQ(grid->rowCount(), 2);
    TBuchen posting(ctx, TBuchen::Batch);
    child<QTableView>(&posting, "DBGrid1")->selectRow(0);
    ASSERT_GT(posting.currentBuchNr(), 0);
    // The removal asks a question; answer 0 picks its first choice.
    ui.addAnswer(0); // "&Entfernen"
    child<QAction>(&posting, "Action_OPEntfernen")->trigger();
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM OP").toInt(), 1);
    // One OP row is left and the list shows only the remaining Schmidt invoice.
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 2)->text(), "Rechnung Schmidt");
}

TEST_F(OpenItemListWindow, PickReturnsTheItemAndIsNotShownWithoutItems)
{
    // Account 70000 has no items, so the picker returns nothing without showing a modal window; no
    // onNextModal handler is set, so a shown window would block.
    EXPECT_EQ(pickOpenItem(ctx, nullptr, 70000), std::nullopt); // would block if shown
    invoice("119,00", 10000, "Rechnung 1");
    const qint64 second = invoice("81,00", 10000, "Rechnung 2");
    invoice("40,00", 10010);
    // The handler runs when the picker's modal window opens: it shows only the requested account,
    // moves down to the second invoice and picks it with Return.
    test::onNextModal([](QWidget* w) {
        EXPECT_TRUE(child<QPushButton>(w, "BB_Auswaehlen")->isVisible());
        EXPECT_EQ(child<QTableWidget>(w, "DBGrid_Konten")->rowCount(), 1);
        auto* grid = child<QTableWidget>(w, "DBGrid_OP");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    EXPECT_EQ(pickOpenItem(ctx, nullptr, 10000), second);

    // Account 0: all items, "Abbruch" picks nothing.
    test::onNextModal([](QWidget* w) {
        EXPECT_TRUE(child<QRadioButton>(w, "RB_AlleOP")->isChecked());
        EXPECT_EQ(child<QTableWidget>(w, "DBGrid_OP")->rowCount(), 3);
        QTest::mouseClick(child<QPushButton>(w, "BB_Abbruch"), Qt::LeftButton);
    });
    EXPECT_EQ(pickOpenItem(ctx, nullptr, 0), std::nullopt);
}

} // namespace
} // namespace kx::gui
