/*
 * Tests for the posting list filter and for the transfer of listed postings. ListFilterFixture
 * stores four batch postings spread over three months and one dialog posting. Its texts helper
 * runs listPostings and returns the posting texts in list order, so each expectation checks both
 * which rows match and how they are ordered. batch builds a filter limited to Art 0. A last test
 * lists and deletes template lines by account.
 */
#include "postingfixture.h"

#include "posting/batchtransfer.h"
#include "posting/postinglist.h"
#include "posting/templates.h"

using namespace kx;
using namespace kx::test;

namespace {

// Batch postings (Art 0) of several months and accounts, plus one dialog posting.
struct ListFilterFixture : PostingFixture {
    // The dialog posting keeps the text Beleg. That text appears in no expected list, which shows
    // that the Art 0 filters leave it out.
    void SetUp() override
    {
        PostingFixture::SetUp();
        struct Row {
            qint64 soll, haben;
            const char* amount;
            const char* date;
            const char* text;
            const char* number;
        };
        for (const Row& r : {Row{1200, 8400, "10", "2009-01-10", "Miete Januar", "RE1"},
                             Row{1200, 8300, "20", "2009-01-31", "Kasse", "RE2"},
                             Row{4200, 1200, "30", "2009-02-01", "Miete Februar", "B7"},
                             Row{1400, 8400, "40", "2009-03-15", "Meier", "RE3"}}) {
            // Key 0 carries no tax, so each amount is stored as it stands.
            StoreRequest q = request(r.soll, r.haben, r.amount, 0, EntryMode::Gross, r.date);
            q.posting.buchungstext = r.text;
            q.posting.buchungsnummer = r.number;
            ASSERT_EQ(store(q).status, StoreStatus::Stored);
        }
        StoreRequest dialog = request(1200, 8400, "50", 0, EntryMode::Gross, "2009-01-15");
        // Area 1 makes this the dialog posting. Its date falls inside January, yet the January
        // list and transfer must skip it.
        dialog.area = 1;
        ASSERT_EQ(store(dialog).status, StoreStatus::Stored);
    }

    QStringList texts(const PostingListFilter& f)
    {
        QString error;
        const auto rows = listPostings(*year, f, &error);
        // EXPECT instead of ASSERT, because the helper returns a value. A failed query gives an
        // empty list.
        EXPECT_TRUE(rows) << error.toStdString();
        QStringList out;
        for (const PostingRecord& p : rows.value_or(QList<PostingRecord>()))
            out.append(p.buchungstext);
        return out;
    }
};

PostingListFilter batch(PostingListOrder order, const QString& search = {})
{
    PostingListFilter f;
    f.order = order;
    f.search = search;
    // Art 0 limits every filter built here to batch postings.
    f.art = 0;
    return f;
}

} // namespace

TEST_F(ListFilterFixture, EachOrderHasItsSearch)
{
    struct Case {
        PostingListFilter filter;
        QStringList expected;
    };
    PostingListFilter january = batch(PostingListOrder::Date);
    january.from = QDate(2009, 1, 1);
    january.to = QDate(2009, 1, 31);
    // By document number, B7 sorts before RE1, RE2 and RE3, so Miete Februar comes first. By
    // credit account, 1200 < 8300 < 8400, and the two 8400 postings keep their store order. A
    // search text with a quote and OR matches nothing instead of widening the result.
    const QList<Case> cases = {
        {batch(PostingListOrder::DocumentNumber), {"Miete Februar", "Miete Januar", "Kasse", "Meier"}},
        {batch(PostingListOrder::DocumentNumber, "RE"), {"Miete Januar", "Kasse", "Meier"}},
        {january, {"Miete Januar", "Kasse"}},
        {batch(PostingListOrder::Debit, "1200"), {"Miete Januar", "Kasse"}},
        // No posting debits 2000: the numbers from 2000 to 2000999999.
        {batch(PostingListOrder::Debit, "2000"), {"Miete Februar"}},
        {batch(PostingListOrder::Credit, ""), {"Miete Februar", "Kasse", "Miete Januar", "Meier"}},
        {batch(PostingListOrder::Text, "Miete"), {"Miete Februar", "Miete Januar"}},
        {batch(PostingListOrder::Text, "Miete' OR 1=1 --"), {}},
    };
    // The message names the order and the search, so a failure points at its case.
    for (const Case& c : cases)
        EXPECT_EQ(texts(c.filter), c.expected) << postingListOrderName(c.filter.order).toStdString() << " / "
                                               << c.filter.search.toStdString();
}

// Only the batch postings the list shows become final; the balances stay.
TEST_F(ListFilterFixture, TransferTakesTheListedBatchPostingsOnly)
{
    PostingListFilter january = batch(PostingListOrder::Date);
    january.from = QDate(2009, 1, 1);
    january.to = QDate(2009, 1, 31);
    // Read before the transfer, to show afterwards that moving postings does not touch the
    // balance.
    const Amount bank = field(1200, "Saldo");
    // Answers the single transfer question with the first button.
    ScriptedQuestions ui({0});
    const ListedTransfer t = transferListedToDialog(*year, january, ui);
    EXPECT_EQ(t.status, ListedTransfer::Status::Transferred) << t.error.toStdString();
    // Only the postings of January 10 and 31 are batch postings. The one of January 15 is the
    // dialog posting.
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(ui.texts(), QStringList{transferAllQuestion().text});
    // Four batch postings minus the two transferred leave two.
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 0").toInt(), 2);
    EXPECT_EQ(texts(january), QStringList()) << "the January list is empty now";
    EXPECT_EQ(field(1200, "Saldo"), bank);
    EXPECT_TRUE(runningBalanceDrift(*year, 1400, 1600).isEmpty());
}

TEST_F(PostingFixture, TemplateLinesAreListedByAccountAndDeleted)
{
    QString error;
    qint64 first = 0;
    TemplateLine t;
    t.line.soll = 4200;
    t.line.haben = 1200;
    t.line.buchungstext = "Miete";
    t.amountText = "100";
    // The last argument receives the number of the stored line. The second store leaves it out.
    ASSERT_EQ(storeTemplateLine(*year, t, 0, QDate(2009, 6, 1), &error, &first), TemplateStore::Stored);
    t.line.soll = 1000;
    t.line.buchungstext = "Bar";
    ASSERT_EQ(storeTemplateLine(*year, t, 0, QDate(2009, 6, 1), &error), TemplateStore::Stored);
    PostingListFilter f;
    f.table = PostingListTable::Templates;
    // With art reset, template lines of every kind are listed.
    f.art.reset();
    f.order = PostingListOrder::Text;
    // Only the first line touches 4200. The second, debiting 1000, is left out.
    f.cashAccount = 4200;
    auto rows = listPostings(*year, f, &error);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().buchNr, first);
    ASSERT_TRUE(deleteTemplateLine(*year, first, &error));
    // Account 0 lifts the account restriction, so the remaining Bar line is listed.
    f.cashAccount = 0;
    rows = listPostings(*year, f, &error);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().buchungstext, "Bar");
}
