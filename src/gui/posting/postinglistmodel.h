#pragma once
#include "posting/postinglist.h"

#include <QSqlQueryModel>

namespace kx {
class Database;
}

namespace kx::gui {

// The posting window's grid: the rows of postinglist's query, fetched in
// pages as the view scrolls (QSqlQueryModel's fetchMore), so a year of a
// hundred thousand postings opens as fast as an empty one. Split postings
// are bold; amounts in the company's format.
class PostingListModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit PostingListModel(Database& year, QObject* parent = nullptr);

    void setFilter(const PostingListFilter& filter);
    const PostingListFilter& filter() const { return filter_; }
    void refresh();

    qint64 buchNr(int row) const;
    // The row of that posting among the rows fetched so far; -1 when not fetched.
    int rowOf(qint64 buchNr) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Columns after the hidden BuchNr.
    static constexpr int kFirstShownColumn = 1;
    static constexpr int kSplitColumn = 13;

private:
    Database& db_;
    PostingListFilter filter_;
};

} // namespace kx::gui
