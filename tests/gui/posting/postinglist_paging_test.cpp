#include "postingwindowfixture.h"

#include "posting/postinglistmodel.h"
#include "support/datadir_helpers.h"

#include <QTableView>

namespace kx::gui {
namespace {

using PostingListPaging = test::PostingWindowFixture;

// A batch longer than the pages the list keeps: Ctrl+End in the grid
// reaches the newest posting (not the last one fetched so far), and the
// rows before it still show their own postings when scrolled back to.
TEST_F(PostingListPaging, CtrlEndReachesTheNewestPostingOfALongBatch)
{
    const int postings = PostingPages::kPageRows * (PostingPages::kPagesKept + 2);
    QList<QVariantList> rows;
    for (int i = 1; i <= postings; ++i)
        rows.append({"2009-06-30", 0, QString("S%1").arg(i), QString("Stapel %1").arg(i), 1200, 8400, 10, 10, 0});
    test::insertRows(state.Jahrverzeichnis, "BUCHUNG",
                     {"Datum", "Art", "Buchungsnummer", "Buchungstext", "Soll", "Haben", "Brutto", "Netto", "USTBetrag"},
                     rows);
    const qint64 newest = year->scalar("SELECT MAX(BuchNr) FROM BUCHUNG").toLongLong();

    TBuchen w(*context, TBuchen::Batch);
    open(w);
    ASSERT_EQ(w.listModel()->rowCount(), postings);
    auto* grid = child<QTableView>(&w, "DBGrid1");
    grid->setFocus();
    grid->setCurrentIndex(w.listModel()->index(0, PostingListModel::kFirstShownColumn));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    const int last = grid->currentIndex().row();
    EXPECT_EQ(last, postings - 1);
    EXPECT_EQ(w.listModel()->buchNr(last), newest);
    EXPECT_EQ(w.listModel()->index(last, 3).data().toString(), QString("Stapel %1").arg(postings));
    EXPECT_EQ(w.listModel()->index(0, 3).data().toString(), "Stapel 1");
    EXPECT_EQ(w.listModel()->index(0, 4).data().toString(), "1200");
    EXPECT_EQ(w.listModel()->index(0, 6).data().toString(), "10,00");
    EXPECT_EQ(w.listModel()->index(0, 2).data().toString(), "30.06.2009");
}

} // namespace
} // namespace kx::gui
