#pragma once
#include "posting/postinglist.h"
#include "posting/postingpages.h"

#include <QAbstractTableModel>

namespace kx {
class Database;
}

namespace kx::gui {

// The posting window's grid: the postings of postinglist's filter in its
// order, held as their numbers, their records read a page at a time as the
// view comes to them (PostingPages). A year of a million postings opens
// without reading its records, and Ctrl+End reaches the newest row. Split
// postings are bold; amounts in the company's format.
class PostingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PostingListModel(Database& year, QObject* parent = nullptr);

    void setFilter(const PostingListFilter& filter);
    const PostingListFilter& filter() const { return filter_; }
    // Reads the list again; a list that cannot be read shows no rows.
    void refresh();

    qint64 buchNr(int row) const;
    // The row of that posting in the list; -1 when it is not listed.
    int rowOf(qint64 buchNr) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Columns after the hidden BuchNr.
    static constexpr int kFirstShownColumn = 1;
    static constexpr int kSplitColumn = 13;

private:
    Database& db_;
    PostingListFilter filter_;
    mutable PostingPages rows_;
};

} // namespace kx::gui
