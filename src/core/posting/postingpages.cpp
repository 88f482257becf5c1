/*
 * Holds a window's posting list as posting numbers and loads full records only when rows are
 * shown. showNumbers or showRecords starts a list, and clear empties it. at maps a row to a page
 * of kPageRows rows. When that page is not kept, readPage loads it with one IN query, and at then
 * moves it to the end of lastUsed_. readPage drops the least recently used pages before it adds
 * one, so at most kPagesKept pages stay in memory. In whole mode records_ answers rows by index
 * and nothing is read.
 */
#include "postingpages.h"

#include "postingtable.h"
#include "store/database.h"

#include <QSqlQuery>

namespace kx {

void PostingPages::showNumbers(QVector<qint64> numbers)
{
    clear();
    numbers_ = std::move(numbers);
}

void PostingPages::showRecords(const QList<PostingRecord>& records)
{
    clear();
    // clear has just reset whole_, so it is set only after clear, and at and replace then use
    // records_ by row.
    whole_ = true;
    records_ = records;
    numbers_.reserve(records.size());
    for (const PostingRecord& p : records)
        numbers_.append(p.buchNr);
}

void PostingPages::clear()
{
    numbers_.clear();
    whole_ = false;
    records_.clear();
    pages_.clear();
    lastUsed_.clear();
}

int PostingPages::rowOf(qint64 buchNr) const
{
    return int(numbers_.indexOf(buchNr));
}

const PostingRecord* PostingPages::at(Database& year, int row, QString* error)
{
    if (row < 0 || row >= size())
        return nullptr;
    if (whole_)
        return &records_.at(row);
    // Row 300 falls in page 2 (300 / 128), which covers rows 256 to 383.
    const int page = row / kPageRows;
    if (!pages_.contains(page) && !readPage(year, page, error))
        return nullptr;
    // When the page is already the most recent, at skips removeOne and so avoids a scan of the
    // list for each row of one page.
    if (lastUsed_.isEmpty() || lastUsed_.last() != page) {
        lastUsed_.removeOne(page);
        lastUsed_.append(page);
    }
    const QHash<qint64, PostingRecord>& records = pages_[page];
    // A number that is missing from its page, because the posting was deleted since the list was
    // read, yields null.
    const auto found = records.constFind(numbers_.at(row));
    return found == records.cend() ? nullptr : &found.value();
}

void PostingPages::replace(const PostingRecord& posting)
{
    if (whole_) {
        const int row = rowOf(posting.buchNr);
        if (row >= 0)
            records_[row] = posting;
        return;
    }
    // Only pages that are kept are patched; a page that is not kept is read fresh when its rows
    // are next shown.
    for (auto& page : pages_)
        if (page.contains(posting.buchNr))
            page[posting.buchNr] = posting;
}

bool PostingPages::readPage(Database& year, int page, QString* error)
{
    const int first = page * kPageRows;
    const int last = std::min(size(), first + kPageRows);
    QStringList marks;
    QVariantList binds;
    for (int row = first; row < last; ++row) {
        marks.append(QStringLiteral("?"));
        binds.append(numbers_.at(row));
    }
    QHash<qint64, PostingRecord> records;
    records.reserve(last - first);
    const bool ok = year.forEachRow(QStringLiteral("SELECT ") + postingtable::kColumns
                                        + QStringLiteral(" FROM BUCHUNG WHERE BuchNr IN (") + marks.join(QLatin1Char(','))
                                        + QLatin1Char(')'),
                                    binds, [&records](const QSqlQuery& q) {
                                        PostingRecord p = postingtable::fromRow(q);
                                        records.insert(p.buchNr, std::move(p));
                                    });
    if (!ok) {
        if (error)
            *error = year.lastError();
        return false;
    }
    // Eviction runs before the insert, and the page joins lastUsed_ only afterwards in at, so with
    // 24 pages kept the oldest is dropped to make room.
    while (lastUsed_.size() >= kPagesKept)
        pages_.remove(lastUsed_.takeFirst());
    pages_.insert(page, std::move(records));
    return true;
}

} // namespace kx
