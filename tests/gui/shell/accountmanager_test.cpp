/*
 * Drives the account manager of a main window against a small chart stored in a temporary
 * directory. The fixture builds four tables from the installed schema, fills in seven accounts,
 * hands the database to the manager and shows the window. The tests then type into the search
 * field, trigger the window's order actions, click the list header and pick tree nodes. After each
 * step they read back the list model's order, its rows and the selected row. The helpers read only
 * through the model and the view's selection model, so each check sees the list the user sees.
 */
#include "accounts/classification.h"
#include "books/companystate.h"
#include "store/database.h"
#include "books/datasession.h"
#include "common/tablelayout.h"
#include "store/settingsstore.h"
#include "store/tablebuilder.h"
#include "shell/accountlistmodel.h"
#include "shell/accountmanager.h"
#include "shell/hauptfenster.h"
#include "support/testenv.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kx::gui {
namespace {

// A few accounts of a chart: money accounts, receivables, revenue.
class AccountManagerTest : public ::testing::Test {
protected:
    AccountManagerTest()
    {
        QString error;
        // The schema directory is read from the source tree, and each of the four tables the
        // manager reads is created from its definition under its own name.
        const auto schema = Schema::loadDirectory(test::sourcePath(QStringLiteral("install/schema/start_jahr")), &error);
        for (const char* t : {"BILANZ", "KO_ART", "KO_UART", "KONTEN"}) {
            const TableDef* def = schema->table(QLatin1String(t));
            createTable(db, *def, def->name, &error);
        }
        // Only two BILANZ rows and one KO_ART row exist. Their Art/Bilanzpos and Art/Kontenart
        // pairs (1/12, 2/20, 12/17) match the Ebene columns of the accounts below, which is what
        // the tree test filters on.
        db.exec(QStringLiteral("INSERT INTO BILANZ (Art, Bilanzpos, Bilanztext, \"Index\") VALUES "
                               "(1, 12, 'Umlaufvermögen', 0), (2, 20, 'Verbindlichkeiten', 0)"));
        db.exec(QStringLiteral("INSERT INTO KO_ART (Art, Kontenart, \"Art des Kontos\", \"Index\") VALUES (12, 17, 'Geldkonten', 0)"));
        // 1360 is inserted last, so the by-number listing the tests expect shows that the model
        // sorts rather than keeping insertion order.
        const QVariantList rows[] = {
            {1000, "Kasse", 1, 12, 17, 9999},       {1200, "Bank", 1, 12, 17, 9999},
            {1400, "Forderungen aus Lieferungen und Leistungen", 1, 11, 9999, 19},
            {1600, "Verbindlichkeiten aus Lieferungen und Leistungen", 2, 20, 25, 9999},
            {4200, "Raumkosten", 0, 40, 9999, 9999}, {8400, "Erlöse 19 % USt", 0, 30, 9999, 9999},
            {1360, "Geldtransit", 1, 12, 17, 9999},
        };
        for (const QVariantList& r : rows)
            db.exec(QStringLiteral("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2, Ebene3) "
                                   "VALUES (?,?,?,?,?,?)"),
                    r);
        // The manager is taken from the window, so the order actions the window owns act on this
        // same manager. The search field and list are looked up by object name, so a renamed
        // widget makes these pointers null.
        manager = window.accountManager();
        manager->setDatabase(&db);
        search = manager->findChild<QLineEdit*>(QStringLiteral("ED_Suche"));
        list = manager->findChild<QTableView*>(QStringLiteral("TBL_Konto"));
        window.show();
    }

    // Returns the account number of the first selected row, or -1 when nothing is selected, so a
    // search that selects nothing fails the comparison instead of reading a missing row.
    qint64 selectedAccount() const
    {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : manager->listModel()->accountNumber(rows.first().row());
    }

    // Collects account numbers in model row order, which is the order the list shows.
    QList<qint64> shownAccounts() const
    {
        QList<qint64> out;
        for (int r = 0; r < manager->listModel()->rowCount(); ++r)
            out.append(manager->listModel()->accountNumber(r));
        return out;
    }

    // Clearing first makes each call a fresh search rather than an addition to the previous text;
    // keyClicks sends one key event per character, so the search reacts as it would to typing.
    void type(const QString& text)
    {
        search->clear();
        QTest::keyClicks(search, text);
    }

    // Members are initialised in declaration order: the database and settings file need dir, the
    // session needs state, ui and settings, and the window needs the session. Reordering these
    // lines would hand on objects not yet constructed.
    test::TempDir dir;
    Database db{dir.path()};
    CompanyState state;
    ScriptedQuestions ui;
    SettingsStore settings{dir.filePath(QStringLiteral("einstellungen.ini"))};
    DataSession session{state, ui, settings};
    THauptfenster window{session, ui, settings};
    AccountManager* manager = nullptr;
    QLineEdit* search = nullptr;
    QTableView* list = nullptr;
};

TEST_F(AccountManagerTest, SearchPositionsAndSwitchesTheOrder)
{
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Suche"));
    // Before any search all seven accounts are listed in number order.
    EXPECT_EQ(shownAccounts(), (QList<qint64>{1000, 1200, 1360, 1400, 1600, 4200, 8400}));

    type(QStringLiteral("1200"));
    // A search made of digits switches to number order and selects the exact match.
    EXPECT_EQ(manager->listModel()->order(), AccountListOrder::ByNumber);
    EXPECT_EQ(selectedAccount(), 1200);

    type(QStringLiteral("1300")); // not there: the nearest following
    EXPECT_EQ(selectedAccount(), 1360);

    // Letters switch to name order, and the window's two order actions follow the model's order.
    type(QStringLiteral("Kasse"));
    EXPECT_EQ(manager->listModel()->order(), AccountListOrder::ByName);
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("Action_HTree_Order_Bez"))->isChecked());
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("Action_HTree_Order_Num"))->isChecked());
    EXPECT_EQ(selectedAccount(), 1000);

    // In name order the list reads Bank, Erlöse, Forderungen, Geldtransit, Kasse, ... "Fr" sorts
    // after "Forderungen" and before "Geldtransit", so 1360 is selected.
    type(QStringLiteral("Fr")); // the first name that follows
    EXPECT_EQ(selectedAccount(), 1360);

    type(QStringLiteral("8400"));
    EXPECT_EQ(manager->listModel()->order(), AccountListOrder::ByNumber);
    EXPECT_EQ(selectedAccount(), 8400);
}

TEST_F(AccountManagerTest, OrderButtonsAndColumnTitlesSetTheOrderTheUserKeeps)
{
    window.findChild<QAction*>(QStringLiteral("Action_HTree_Order_Bez"))->trigger();
    // Name order: Bank, Erlöse, Forderungen, Geldtransit, Kasse, Raumkosten, Verbindlichkeiten.
    EXPECT_EQ(shownAccounts(), (QList<qint64>{1200, 8400, 1400, 1360, 1000, 4200, 1600}));
    type(QStringLiteral("4200")); // a chosen name order stays
    EXPECT_EQ(manager->listModel()->order(), AccountListOrder::ByName);

    // The click lands 5 px inside the first column's title, which sets number order; the selection
    // of 4200 survives the re-sort.
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(manager->listModel()->order(), AccountListOrder::ByNumber);
    EXPECT_EQ(selectedAccount(), 4200);
}

TEST_F(AccountManagerTest, TreeNodeFiltersTheListByItsLevels)
{
    // The tree is built from the same database, so its nodes come from the BILANZ and KO_ART rows
    // above.
    const ClassificationTree tree = ClassificationTree::build(db, ClassificationTree::Form::MainWindow);
    manager->setTree(tree);
    auto* view = manager->findChild<QTreeWidget*>(QStringLiteral("TV_Kontenaufbau"));
    const auto item = [view](const QString& text) {
        const QList<QTreeWidgetItem*> found = view->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    };
    ASSERT_NE(item(QStringLiteral("Geldkonten")), nullptr);

    // The first top-level node shows every account.
    view->setCurrentItem(view->topLevelItem(0)); // "alle Konten"
    EXPECT_EQ(shownAccounts().size(), 7);
    // 1400 also has Ebene0 1 but Ebene1 11, so it is left out.
    view->setCurrentItem(item(QStringLiteral("Umlaufvermögen"))); // Ebene0 = 1, Ebene1 = 12
    EXPECT_EQ(shownAccounts(), (QList<qint64>{1000, 1200, 1360}));
    view->setCurrentItem(item(QStringLiteral("Geldkonten")));
    EXPECT_EQ(shownAccounts(), (QList<qint64>{1000, 1200, 1360}));
    view->setCurrentItem(item(QStringLiteral("Verbindlichkeiten"))->parent()); // Ebene0 = 2
    EXPECT_EQ(shownAccounts(), (QList<qint64>{1600}));

    // Expanding and closing are reached through window actions, not through the tree widget
    // itself.
    window.findChild<QAction*>(QStringLiteral("Action_HTree_Expand"))->trigger();
    EXPECT_TRUE(view->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(item(QStringLiteral("Umlaufvermögen"))->isExpanded());
    window.findChild<QAction*>(QStringLiteral("Action_HTree_Close"))->trigger();
    EXPECT_FALSE(view->topLevelItem(0)->isExpanded());
}

} // namespace
} // namespace kx::gui
