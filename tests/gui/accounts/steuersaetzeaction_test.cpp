/*
 * Opens the tax key editor from the main window of a newly created company and closes it with OK
 * from a modal handler. It then checks that no question was asked, that no modal window remains,
 * and that the stored CB_Index values run 0, 1, 2… in MwSt_Satz order.
 */
#include "core/books/sessionfixture.h"
#include "shell/companyactions.h"
#include "store/database.h"
#include "gui/shell/modalhelper.h"
#include "shell/hauptfenster.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace kx;
using SteuersaetzeAction = test::SessionFixture;

// The main window's "Steuersätze" opens the key editor on the open year's
// delivered keys; their tax accounts exist, so OK closes it and numbers the
// list positions in key order.
TEST_F(SteuersaetzeAction, EditsTheOpenYearsKeys)
{
    const CompanyResult created = create("Muster Elektro GmbH");
    ASSERT_TRUE(created.ok) << created.problem.toStdString();
    const OpenedYear opened = session->chooseCompany(created.mandant);
    ASSERT_TRUE(opened.ok()) << opened.problem.toStdString();
    gui::THauptfenster window(*session, ui, settings);
    window.companyOpened(companyActions(state));
    QAction* action = window.action(QStringLiteral("Action_Steuersaetze"));
    ASSERT_TRUE(action->isEnabled());

    int rows = 0;
    test::onNextModal([&rows](QWidget* w) {
        EXPECT_EQ(w->objectName(), "TMwSt_Ein");
        rows = w->findChild<QTableView*>("DBGrid1")->model()->rowCount();
        QTest::mouseClick(w->findChild<QPushButton*>("BB_OK"), Qt::LeftButton);
    });
    // The count is taken before trigger() so that only questions raised by the editor are
    // compared.
    const qsizetype asked = ui.asked().size();
    action->trigger();
    EXPECT_GT(rows, 5);
    EXPECT_EQ(ui.asked().size(), asked) << "no message: every tax account exists";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A separate Database on the year directory reads what OK stored.
    Database year(state.Jahrverzeichnis);
    QSqlQuery q = year.select("SELECT CB_Index FROM MWST ORDER BY MwSt_Satz");
    // E.g. the third row by MwSt_Satz must carry CB_Index 2.
    for (int i = 0; q.next(); ++i)
        EXPECT_EQ(q.value(0).toInt(), i);
}
