/*
 * Exercises a company with the SKR 03 chart opened in the main window: the account list and its
 * search, the database version check, recomputing balances, the extension-of-time action and the
 * chart update. The fixture creates and chooses the company, shows the window and keeps the
 * account table. selectedAccount maps the table's first selected row back to an account number
 * through the account manager's list model. Several tests change the year's database directly,
 * trigger an action and read the database again, with scripted answers queued in ui before the
 * question is asked.
 */
#include "core/books/sessionfixture.h"
#include "shell/companyactions.h"
#include "posting/balances.h"
#include "store/database.h"
#include "modalhelper.h"
#include "shell/accountlistmodel.h"
#include "shell/accountmanager.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace kx::gui {
namespace {

// A company with the delivered SKR 03 chart, opened in the main window.
class OpenedCompanyTest : public test::SessionFixture {
protected:
    void SetUp() override
    {
        test::SessionFixture::SetUp();
        CompanyInput in;
        in.fields.insert(QStringLiteral("Firma1"), QStringLiteral("Muster Elektro GmbH"));
        in.fields.insert(QStringLiteral("F_Finanznr"), QStringLiteral("2166"));
        in.chart = QStringLiteral("SKR 03");
        in.year = 2009;
        const CompanyResult created = createCompany(P, in, ui, clock, session->locks(), progress);
        ASSERT_TRUE(created.ok) << created.problem.toStdString();
        const OpenedYear opened = session->chooseCompany(created.mandant);
        ASSERT_TRUE(opened.ok()) << opened.problem.toStdString();
        window = std::make_unique<THauptfenster>(*session, ui, settings);
        window->companyOpened(companyActions(state));
        window->show();
        list = window->findChild<QTableView*>(QStringLiteral("TBL_Konto"));
    }

    // Returns -1 when nothing is selected, so a search that selects no row fails the comparison
    // instead of reading row 0.
    qint64 selectedAccount() const
    {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : window->accountManager()->listModel()->accountNumber(rows.first().row());
    }

    std::unique_ptr<THauptfenster> window;
    QTableView* list = nullptr;
};

TEST_F(OpenedCompanyTest, AccountManagerShowsTheYearsChart)
{
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("[Mandant: Muster Elektro GmbH Jahr: 2009]")));
    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("TV_Kontenaufbau"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("alle Konten"));
    // More than 1000 rows shows that the full delivered chart was loaded, not just the tree's
    // single root.
    EXPECT_GT(window->accountManager()->listModel()->rowCount(), 1000);

    auto* search = window->findChild<QLineEdit*>(QStringLiteral("ED_Suche"));
    // Typing the number into the search field must select that account in the table, which
    // selectedAccount reads back.
    QTest::keyClicks(search, QStringLiteral("1200"));
    EXPECT_EQ(selectedAccount(), 1200);
}

TEST_F(OpenedCompanyTest, DatabaseVersionCheckRunsAndTheListComesBack)
{
    QAction* check = window->action(QStringLiteral("Action_DBVersionscheck"));
    ASSERT_TRUE(check->isEnabled());
    // The row count before the check is compared with the count after it, which shows that the
    // list is reloaded complete.
    const int accounts = window->accountManager()->listModel()->rowCount();
    check->trigger();
    EXPECT_EQ(window->accountManager()->listModel()->rowCount(), accounts);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the waiting window is gone";
}

// "Salden neu berechnen" sat disabled in the tool bar and the Extras menu
// although the recomputation exists: it asks, then rebuilds the balances.
TEST_F(OpenedCompanyTest, BalancesAreRecomputedFromTheToolBarAndTheExtrasMenu)
{
    QAction* recompute = window->action(QStringLiteral("Action_SaldenNeuBerechnen"));
    ASSERT_TRUE(recompute->isEnabled());
    bool inToolBar = false;
    bool inMenu = false;
    // associatedObjects holds every widget the action is placed in; the tool bar is recognised by
    // its name alone, while the menu must also be a QMenu.
    for (QObject* o : recompute->associatedObjects()) {
        inToolBar = inToolBar || o->objectName() == QStringLiteral("SpeedPanel");
        if (auto* menu = qobject_cast<QMenu*>(o))
            inMenu = inMenu || menu->objectName() == QStringLiteral("MM_Extras");
    }
    EXPECT_TRUE(inToolBar);
    EXPECT_TRUE(inMenu);

    {
        // This connection ends with the block, before the action runs, so the recomputation does
        // not work against a handle the test still holds.
        Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        ASSERT_TRUE(year.exec(QStringLiteral("UPDATE KONTEN SET Saldo = 5, Soll = 5 WHERE Kontonummer = 1200")));
    }
    // Answers are used in order; 1 declines the question, so the planted balance of 5 must remain.
    ui.addAnswer(1); // "Nein"
    recompute->trigger();
    Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT Saldo FROM KONTEN WHERE Kontonummer = 1200")).toDouble(), 5.0);
    ui.addAnswer(0); // "Ja"
    recompute->trigger();
    EXPECT_EQ(ui.texts().last(), kRecomputeQuestion);
    // The fresh company has no postings, so the rebuilt balance of account 1200 is 0 and the
    // planted 5 is gone.
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT Saldo FROM KONTEN WHERE Kontonummer = 1200")).toDouble(), 0.0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the waiting window is gone";
}

TEST_F(OpenedCompanyTest, ExtensionOfTimeFilingFindsTheCompanysTaxOffice)
{
    int ran = 0;
    // The handler replaces what the action runs, so the test only sees whether the action reached
    // it; ran counts that it did so exactly once.
    window->setActionHandler(QStringLiteral("Action_USTDauerfrist"), [&ran] { ++ran; });
    state.land = 4;
    const qsizetype asked = ui.asked().size();
    window->action(QStringLiteral("Action_USTDauerfrist"))->trigger();
    EXPECT_EQ(ran, 1);
    // An unchanged number of questions shows that the action found the tax office for the land set
    // in state without asking the user.
    EXPECT_EQ(ui.asked().size(), asked);
}

TEST_F(OpenedCompanyTest, ChartUpdateRestoresTheDeliveredAccountsAndKeepsTheYearsOwnFields)
{
    {
        // Planted changes: account 1000 gets a new name and a document number of its own, and
        // account 1200 is deleted.
        Database year(state.Jahrverzeichnis);
        ASSERT_TRUE(year.exec(QStringLiteral("UPDATE KONTEN SET Kontobezeichnung = 'Handkasse', Belegnummer = 'K-17' "
                                             "WHERE Kontonummer = 1000")));
        ASSERT_TRUE(year.exec(QStringLiteral("DELETE FROM KONTEN WHERE Kontonummer = 1200")));
    }
    // The answer is queued before the trigger, because the question comes while the update runs.
    ui.addAnswer(0); // "&Überschreiben"
    QString shownChart;
    bool listFixed = false;
    // The chart window is modal, so its checks and the click on BB_Update are set up before the
    // trigger, which blocks until that window closes.
    test::onNextModal([&](QWidget* w) {
        auto* charts = w->findChild<QListWidget*>(QStringLiteral("LB_Kontenrahmen"));
        shownChart = charts->currentItem() ? charts->currentItem()->text() : QString();
        listFixed = !charts->isEnabled();
        w->findChild<QPushButton*>(QStringLiteral("BB_Update"))->click();
    });
    window->action(QStringLiteral("Action_KontenrahmenAktuell"))->trigger();

    EXPECT_EQ(shownChart, QStringLiteral("SKR 03"));
    EXPECT_TRUE(listFixed);
    Database year(state.Jahrverzeichnis);
    // The name comes back from the delivered chart, while Belegnummer is one of the year's own
    // fields and keeps the planted K-17.
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer = 1000")).toString(),
              QStringLiteral("Kasse"));
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT Belegnummer FROM KONTEN WHERE Kontonummer = 1000")).toString(),
              QStringLiteral("K-17"));
    // The deleted account is restored exactly once, not duplicated.
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE Kontonummer = 1200")).toInt(), 1);
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("Der Kontenrahmen wurde aktualisiert!\nLassen Sie nun die Salden neu berechnen!")));
    EXPECT_GT(window->accountManager()->listModel()->rowCount(), 1000);
}

} // namespace
} // namespace kx::gui
