#include "core/books/yearfixture.h"

#include "posting/postingpages.h"
#include "posting/postingtable.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// More postings than the pages kept at once hold, listed newest first: every
// row shows its own record wherever the reader jumps, and the pages read
// earlier are given up.
struct PagedPostings : YearFixture {
    static constexpr int kPostings = PostingPages::kPageRows * (PostingPages::kPagesKept + 3) + 17;
    QVector<qint64> newestFirst;

    void SetUp() override
    {
        YearFixture::SetUp();
        QList<QVariantList> rows;
        for (int i = 1; i <= kPostings; ++i)
            rows.append({"2009-03-01", 0, QString("B%1").arg(i), QString("Text %1").arg(i), 1200, 8400, i, i, 0});
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Datum", "Art", "Buchungsnummer", "Buchungstext", "Soll", "Haben", "Brutto", "Netto", "USTBetrag"},
                   rows);
        Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        ASSERT_TRUE(year.forEachRow("SELECT BuchNr FROM BUCHUNG ORDER BY BuchNr DESC",
                                    [this](const QSqlQuery& q) { newestFirst.append(q.value(0).toLongLong()); }));
        ASSERT_EQ(newestFirst.size(), kPostings);
    }
};

TEST_F(PagedPostings, EveryRowShowsItsRecordWhereverTheReaderJumps)
{
    Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    PostingPages pages;
    pages.showNumbers(newestFirst);
    ASSERT_EQ(pages.size(), kPostings);
    // The last row first (Ctrl+End), then back to the top, then every row.
    const QList<int> jumps = {kPostings - 1, 0, kPostings / 2, kPostings - 1};
    QList<int> order = jumps;
    for (int row = 0; row < kPostings; ++row)
        order.append(row);
    for (const int row : order) {
        QString error;
        const PostingRecord* p = pages.at(year, row, &error);
        ASSERT_NE(p, nullptr) << "row " << row << ": " << error.toStdString();
        EXPECT_EQ(p->buchNr, newestFirst.at(row));
        EXPECT_EQ(p->buchungstext, QString("Text %1").arg(kPostings - row));
    }
    EXPECT_EQ(pages.rowOf(newestFirst.at(100)), 100);
    EXPECT_EQ(pages.rowOf(-5), -1);
}

// A posting deleted since the list was read shows nothing, its neighbours
// stay; a text changed through the list is shown without reading again.
TEST_F(PagedPostings, AGonePostingShowsNothingAndAReplacedOneItsNewText)
{
    Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    PostingPages pages;
    pages.showNumbers(newestFirst);
    ASSERT_TRUE(year.exec("DELETE FROM BUCHUNG WHERE BuchNr = ?", {newestFirst.at(5)}));
    QString error;
    EXPECT_EQ(pages.at(year, 5, &error), nullptr);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_NE(pages.at(year, 6), nullptr);

    PostingRecord changed = *pages.at(year, 7);
    changed.buchungstext = "*geändert";
    pages.replace(changed);
    EXPECT_EQ(pages.at(year, 7)->buchungstext, "*geändert");

    pages.showRecords({changed});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.at(year, 0)->buchungstext, "*geändert");
    EXPECT_EQ(pages.at(year, 1), nullptr);
}

} // namespace
} // namespace kx::test
