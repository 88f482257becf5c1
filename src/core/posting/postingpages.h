#pragma once
#include "postingrecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

namespace kx {

class Database;

// The postings of a list a window shows, in the list's order. Every row is
// held as its posting number only (8 bytes); whole records are read a page
// at a time when the window looks at them, and only the pages looked at
// last are kept. A year of a million postings so costs a few megabytes
// however far the user scrolls, and the last row is reached without reading
// the ones between. A short list may also be handed over whole.
class PostingPages {
public:
    static constexpr int kPageRows = 128;
    static constexpr int kPagesKept = 24;

    // The numbers of the listed postings in their order; records are read
    // from the year when asked for.
    void showNumbers(QVector<qint64> numbers);
    // A list whose records are all at hand (kept whole, nothing is read).
    void showRecords(const QList<PostingRecord>& records);
    void clear();

    int size() const { return int(numbers_.size()); }
    bool isEmpty() const { return numbers_.isEmpty(); }
    qint64 buchNr(int row) const { return numbers_.at(row); }
    // The row of a posting; -1 when it is not listed.
    int rowOf(qint64 buchNr) const;

    // The record of a row, read with its page when that is not kept. Null
    // when the posting was deleted since the list was read, or when the page
    // could not be read (then error says why). Valid until the next call.
    const PostingRecord* at(Database& year, int row, QString* error = nullptr);
    // A posting changed through the list (its text marked): the kept record
    // follows, so the row shows it without reading the page again.
    void replace(const PostingRecord& posting);

private:
    bool readPage(Database& year, int page, QString* error);

    QVector<qint64> numbers_;
    bool whole_ = false;
    QList<PostingRecord> records_; // whole_: by row
    QHash<int, QHash<qint64, PostingRecord>> pages_;
    QList<int> lastUsed_; // kept pages, the most recent last
};

} // namespace kx
