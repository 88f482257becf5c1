/*
 * Tests the cost-centre window over three stored rows: two cost centres (Art 0) and one cost unit
 * (Art 1, "K1"). Each kind lists only its own rows, a number already used by either kind blocks
 * both posting and leaving the row, and a new row without a number is dropped. Numbers are cut to
 * the field's length, the sort column and width are written to settings on OK and restored on
 * reopening, and deleting asks first.
 */
#include "accounts/recordgrid.h"
#include "accounts/tfm_kostenstellen.h"
#include "masterdatafixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>

namespace kx::gui {
namespace {

struct CostCentreWindowTest : test::MasterDataFixture {
    void SetUp() override
    {
        test::MasterDataFixture::SetUp();
        ASSERT_TRUE(db->exec("INSERT INTO Kostenstelle (Art, Nummer, Kostenstelle, Aktiv) VALUES "
                             "(0, '100', 'Vertrieb', 1), (0, '200', 'Anlagenbau', 1), (1, 'K1', 'Auftrag Meier', 1)"));
    }

    QStringList column(TFM_Kostenstellen& w, int c)
    {
        QStringList list;
        // The rows are read in the order the view's model presents them, so they reflect the
        // current sorting.
        auto* model = w.grid()->view()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            list.append(model->index(r, c).data().toString());
        return list;
    }
};

TEST_F(CostCentreWindowTest, EachKindShowsOnlyItsOwnRecordsUnderItsCaption)
{
    TFM_Kostenstellen centres(year, CostKind::CostCentre, settings, ui);
    EXPECT_EQ(centres.windowTitle(), "Kostenstellen");
    EXPECT_EQ(column(centres, 0), (QStringList{"100", "200"}));
    TFM_Kostenstellen units(year, CostKind::CostUnit, settings, ui);
    EXPECT_EQ(units.windowTitle(), "Kostenträger");
    EXPECT_EQ(column(units, 0), QStringList{"K1"});
}

TEST_F(CostCentreWindowTest, ATakenNumberKeepsTheRowInEditUntilCorrected)
{
    TFM_Kostenstellen w(year, CostKind::CostCentre, settings, ui);
    w.show();
    QTableView* grid = test::named<QTableView>(&w, "DBGrid_Kostenstellen");
    QTest::mouseClick(test::named<QToolButton>(&w, "nbInsert"), Qt::LeftButton);
    // The two cost centres fill rows 0 and 1, so the inserted row is row 2.
    ASSERT_EQ(grid->model()->rowCount(), 3);
    test::typeIntoCell(grid, 2, 0, "K1");
    test::typeIntoCell(grid, 2, 1, "Lager");
    QTest::mouseClick(test::named<QToolButton>(&w, "nbPost"), Qt::LeftButton);
    // "K1" belongs to a cost unit, yet it still blocks a cost centre.
    EXPECT_EQ(ui.texts(), QStringList{kCostCentreNumberTaken}) << "cost units share the number space";
    EXPECT_EQ(stored("SELECT COUNT(*) FROM Kostenstelle").toInt(), 3);

    // Moving away is refused too: the row stays current with what was typed.
    QTest::mouseClick(test::named<QToolButton>(&w, "nbFirst"), Qt::LeftButton);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "Lager");

    // Once the number is changed to the free "300", leaving the row posts it. Art comes from the
    // window's kind, and Aktiv is stored as 1.
    test::typeIntoCell(grid, 2, 0, "300");
    QTest::mouseClick(test::named<QToolButton>(&w, "nbFirst"), Qt::LeftButton);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(stored("SELECT Art FROM Kostenstelle WHERE Nummer = '300'").toInt(), 0);
    EXPECT_EQ(stored("SELECT Aktiv FROM Kostenstelle WHERE Nummer = '300'").toInt(), 1);
    // One more message came after the refused post, for two in all.
    EXPECT_EQ(ui.texts().size(), 2);
}

TEST_F(CostCentreWindowTest, ANewRowWithoutNumberGoesAwaySilently)
{
    TFM_Kostenstellen w(year, CostKind::CostCentre, settings, ui);
    w.show();
    QTableView* grid = test::named<QTableView>(&w, "DBGrid_Kostenstellen");
    QTest::mouseClick(test::named<QToolButton>(&w, "nbInsert"), Qt::LeftButton);
    test::typeIntoCell(grid, 2, 1, "ohne Nummer");
    QTest::mouseClick(test::named<QToolButton>(&w, "nbFirst"), Qt::LeftButton);
    // The numberless row is removed on leaving it, which leaves the two cost centres.
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(stored("SELECT COUNT(*) FROM Kostenstelle").toInt(), 3);
}

TEST_F(CostCentreWindowTest, ANumberTakesNoMoreThanItsFieldHolds)
{
    TFM_Kostenstellen w(year, CostKind::CostCentre, settings, ui);
    w.show();
    QTableView* grid = test::named<QTableView>(&w, "DBGrid_Kostenstellen");
    QTest::mouseClick(test::named<QToolButton>(&w, "nbInsert"), Qt::LeftButton);
    test::typeIntoCell(grid, 2, 0, QString(25, QLatin1Char('9')));
    QTest::mouseClick(test::named<QToolButton>(&w, "nbPost"), Qt::LeftButton);
    EXPECT_EQ(stored("SELECT Nummer FROM Kostenstelle WHERE Art = 0 ORDER BY LENGTH(Nummer) DESC").toString(),
              QString(20, QLatin1Char('9')));
}

TEST_F(CostCentreWindowTest, TheColumnOrderAndPlacementAreKeptForTheNextOpening)
{
    {
        TFM_Kostenstellen w(year, CostKind::CostCentre, settings, ui);
        w.show();
        QHeaderView* header = w.grid()->view()->horizontalHeader();
        // Clicking 5 px into the header of section 1, the name column, sorts by it: "Anlagenbau"
        // comes before "Vertrieb".
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        EXPECT_EQ(column(w, 1), (QStringList{"Anlagenbau", "Vertrieb"}));
        w.resize(700, 400);
        QTest::mouseClick(test::named<QPushButton>(&w, "BB_OK"), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    // Both values sit in the settings group WINPOS\KOSTENSTELLEN.
    EXPECT_EQ(settings.readString("WINPOS\\KOSTENSTELLEN", "SORT"), "Kostenstelle");
    EXPECT_EQ(settings.readString("WINPOS\\KOSTENSTELLEN", "WIDTH"), "700");
    TFM_Kostenstellen again(year, CostKind::CostCentre, settings, ui);
    EXPECT_EQ(again.order(), CostCentreOrder::Kostenstelle);
    // On reopening, the rows are sorted by name, so the numbers come out as 200, 100.
    EXPECT_EQ(column(again, 0), (QStringList{"200", "100"}));
}

TEST_F(CostCentreWindowTest, DeletingAsksFirst)
{
    TFM_Kostenstellen w(year, CostKind::CostCentre, settings, ui);
    w.show();
    // Answers are taken in queue order; 1 keeps the record.
    ui.addAnswer(1); // "&Nein"
    QTest::mouseClick(test::named<QToolButton>(&w, "nbDelete"), Qt::LeftButton);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM Kostenstelle").toInt(), 3);
    ui.addAnswer(0); // "&Ja"
    QTest::mouseClick(test::named<QToolButton>(&w, "nbDelete"), Qt::LeftButton);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM Kostenstelle WHERE Nummer = '100'").toInt(), 0);
    // The record deleted is "100", the first row.
    EXPECT_EQ(column(w, 0), QStringList{"200"});
}

} // namespace
} // namespace kx::gui
