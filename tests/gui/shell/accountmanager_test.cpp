#include "datastore/database.h"
#include "shell/accountlistmodel.h"
#include "shell/accountmanager.h"
#include "shell/hauptfenster.h"
#include "shell/shellsettings.h"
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
    AccountManagerTest() : db(dir.path()), window(dir.path(), &settings)
    {
        db.exec(QStringLiteral("CREATE TABLE KONTEN (Kontonummer INTEGER PRIMARY KEY, Kontobezeichnung TEXT(40), "
                               "Ebene0 INTEGER, Ebene1 INTEGER, Ebene2 INTEGER, Ebene3 INTEGER)"));
        const QVariantList rows[] = {
            {1000, "Kasse", 1, 12, 17, 9999},       {1200, "Bank", 1, 12, 17, 9999},
            {1400, "Forderungen aus Lieferungen und Leistungen", 1, 11, 9999, 19},
            {1600, "Verbindlichkeiten aus Lieferungen und Leistungen", 2, 20, 25, 9999},
            {4200, "Raumkosten", 0, 40, 9999, 9999}, {8400, "Erlöse 19 % USt", 0, 30, 9999, 9999},
            {1360, "Geldtransit", 1, 12, 17, 9999},
        };
        for (const QVariantList& r : rows)
            db.exec(QStringLiteral("INSERT INTO KONTEN VALUES (?,?,?,?,?,?)"), r);
        manager = window.accountManager();
        manager->setDatabase(&db);
        search = manager->findChild<QLineEdit*>(QStringLiteral("ED_Suche"));
        list = manager->findChild<QTableView*>(QStringLiteral("TBL_Konto"));
        window.show();
    }

    qint64 selectedAccount() const
    {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : manager->listModel()->accountNumber(rows.first().row());
    }

    QList<qint64> shownAccounts() const
    {
        QList<qint64> out;
        for (int r = 0; r < manager->listModel()->rowCount(); ++r)
            out.append(manager->listModel()->accountNumber(r));
        return out;
    }

    void type(const QString& text)
    {
        search->clear();
        QTest::keyClicks(search, text);
    }

    test::TempDir dir;
    Database db;
    MemorySettings settings;
    THauptfenster window;
    AccountManager* manager = nullptr;
    QLineEdit* search = nullptr;
    QTableView* list = nullptr;
};

TEST_F(AccountManagerTest, SearchPositionsAndSwitchesTheOrder)
{
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Suche"));
    EXPECT_EQ(shownAccounts(), (QList<qint64>{1000, 1200, 1360, 1400, 1600, 4200, 8400}));

    type(QStringLiteral("1200"));
    EXPECT_EQ(manager->listModel()->order(), AccountListOrder::ByNumber);
    EXPECT_EQ(selectedAccount(), 1200);

    type(QStringLiteral("1300")); // not there: the nearest following
    EXPECT_EQ(selectedAccount(), 1360);

    type(QStringLiteral("Kasse"));
    EXPECT_EQ(manager->listModel()->order(), AccountListOrder::ByName);
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("Action_HTree_Order_Bez"))->isChecked());
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("Action_HTree_Order_Num"))->isChecked());
    EXPECT_EQ(selectedAccount(), 1000);

    type(QStringLiteral("Fr")); // the first name that follows
    EXPECT_EQ(selectedAccount(), 1360);

    type(QStringLiteral("8400"));
    EXPECT_EQ(manager->listModel()->order(), AccountListOrder::ByNumber);
    EXPECT_EQ(selectedAccount(), 8400);
}

TEST_F(AccountManagerTest, OrderButtonsAndColumnTitlesSetTheOrderTheUserKeeps)
{
    window.findChild<QAction*>(QStringLiteral("Action_HTree_Order_Bez"))->trigger();
    EXPECT_EQ(shownAccounts(), (QList<qint64>{1200, 8400, 1400, 1360, 1000, 4200, 1600}));
    type(QStringLiteral("4200")); // a chosen name order stays
    EXPECT_EQ(manager->listModel()->order(), AccountListOrder::ByName);

    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(manager->listModel()->order(), AccountListOrder::ByNumber);
    EXPECT_EQ(selectedAccount(), 4200);
}

TEST_F(AccountManagerTest, TreeNodeFiltersTheListByItsLevels)
{
    AccountTreeNode assets{QStringLiteral("Aktiva"), {1, 9999, 9999, 9999}, {}};
    assets.children.append({QStringLiteral("Geldkonten"), {1, 12, 17, 9999}, {}});
    AccountTreeNode liabilities{QStringLiteral("Passiva"), {2, 9999, 9999, 9999}, {}};
    manager->setTree({assets, liabilities});
    auto* tree = manager->findChild<QTreeWidget*>(QStringLiteral("TV_Kontenaufbau"));

    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(shownAccounts(), (QList<qint64>{1000, 1200, 1360, 1400}));
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    EXPECT_EQ(shownAccounts(), (QList<qint64>{1000, 1200, 1360}));
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(shownAccounts(), (QList<qint64>{1600}));

    window.findChild<QAction*>(QStringLiteral("Action_HTree_Expand"))->trigger();
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    window.findChild<QAction*>(QStringLiteral("Action_HTree_Close"))->trigger();
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
}

} // namespace
} // namespace kx::gui
