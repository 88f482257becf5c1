/*
 * Edits posting texts in the grid: it changes the one stored text, inserts two more, and deletes
 * the first after confirming. It checks that a row is stored once it is left and that the last,
 * still-current row is stored on OK.
 */
#include "accounts/recordgrid.h"
#include "accounts/tbuchungstexte.h"
#include "masterdatafixture.h"

#include <QPushButton>
#include <QToolButton>

namespace kx::gui {
namespace {

using PostingTextWindowTest = test::MasterDataFixture;

TEST_F(PostingTextWindowTest, TextsAreAddedChangedAndDeletedInTheGrid)
{
    ASSERT_TRUE(db->exec("INSERT INTO BUCH_TXT (Buchungstext) VALUES ('Miete')"));
    TBuchungstexte w(year, ui);
    EXPECT_EQ(w.windowTitle(), "Buchungstexte");
    EXPECT_EQ(test::named<QPushButton>(&w, "BB_OK")->toolTip(), "zurück zum Hauptprogramm");
    w.show();
    QTableView* grid = test::named<QTableView>(&w, "DBGrid_Buchungstexte");

    test::typeIntoCell(grid, 0, 0, "Miete Lager");
    QTest::mouseClick(test::named<QToolButton>(&w, "nbInsert"), Qt::LeftButton);
    test::typeIntoCell(grid, 1, 0, "Porto");
    QTest::mouseClick(test::named<QToolButton>(&w, "nbInsert"), Qt::LeftButton);
    test::typeIntoCell(grid, 2, 0, "Benzin");
    // "Benzin" is missing because its row is still current.
    EXPECT_EQ(stored("SELECT GROUP_CONCAT(Buchungstext, '|') FROM BUCH_TXT").toString(), "Miete Lager|Porto")
        << "the changed and the first new text were stored on leaving their rows";

    // The scripted answer must be queued before the click that asks; 0 picks the first choice and
    // confirms the deletion.
    ui.addAnswer(0);
    QTest::mouseClick(test::named<QToolButton>(&w, "nbFirst"), Qt::LeftButton);
    QTest::mouseClick(test::named<QToolButton>(&w, "nbDelete"), Qt::LeftButton);
    EXPECT_EQ(ui.texts(), QStringList{"Datensatz löschen?"});

    QTest::mouseClick(test::named<QPushButton>(&w, "BB_OK"), Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // "Miete Lager" is deleted, and OK stored the pending "Benzin".
    EXPECT_EQ(stored("SELECT GROUP_CONCAT(Buchungstext, '|') FROM BUCH_TXT").toString(), "Porto|Benzin");
}

} // namespace
} // namespace kx::gui
