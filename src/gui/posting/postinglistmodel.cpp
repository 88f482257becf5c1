/*
 * Serves the posting grid from a list of posting numbers that refresh rebuilds for the current
 * filter. data fetches each row's record on demand through the page cache, which is why rows_ is
 * mutable in a const model. EditRole gives a column's stored value. DisplayRole gives formatted
 * text: dates as dd.MM.yyyy, account 0 as blank and amounts with two decimals. setFilter always
 * reads the list again, and every read resets the whole model, so views lose their selection and
 * current row.
 */
#include "postinglistmodel.h"

#include "common/numbers.h"

#include <QFont>

namespace kx::gui {

namespace {

// The order of these captions fixes the column numbers used by valueOf, isAmountColumn, the
// alignment rule and kSplitColumn; inserting a caption shifts all of them.
const char* const kCaptions[] = {"BuchNr",       "Belegnummer",  "Datum",           "Buchungstext", "Sollkonto",
                                 "Habenkonto",   "Brutto",       "Netto",           "USt-Betrag",   "USt-Sollkonto",
                                 "USt-Habenkonto", "Kostenstelle", "Kostenträger", "Splittnummer"};

bool isAmountColumn(int column)
{
    // Columns 6 to 8: Brutto, Netto and USt-Betrag.
    return column >= 6 && column <= 8;
}

// A column's stored value, as the table holds it.
QVariant valueOf(const PostingRecord& p, int column)
{
    switch (column) {
    case 0:
        return p.buchNr;
    case 1:
        return p.buchungsnummer;
    case 2:
        return p.datum;
    case 3:
        return p.buchungstext;
    case 4:
        return p.soll;
    case 5:
        return p.haben;
    case 6:
        return p.brutto.toDouble();
    case 7:
        return p.netto.toDouble();
    case 8:
        return p.ustBetrag.toDouble();
    case 9:
        return p.ustSollKonto;
    case 10:
        return p.ustHabenKonto;
    case 11:
        return p.kosten1;
    case 12:
        return p.kosten2;
    case 13:
        return p.splittnummer;
    default:
        return {};
    }
}

} // namespace

PostingListModel::PostingListModel(Database& year, QObject* parent) : QAbstractTableModel(parent), db_(year) {}

void PostingListModel::setFilter(const PostingListFilter& filter)
{
    filter_ = filter;
    refresh();
}

void PostingListModel::refresh()
{
    beginResetModel();
    rows_.clear();
    // A year that is not open, or cannot be read, lists nothing.
    if (auto numbers = listPostingNumbers(db_, filter_, nullptr))
        rows_.showNumbers(std::move(*numbers));
    endResetModel();
}

qint64 PostingListModel::buchNr(int row) const
{
    // An out-of-range row, including -1 from a view with no current row, gives 0 without touching
    // the pages.
    return row < 0 || row >= rows_.size() ? 0 : rows_.buchNr(row);
}

int PostingListModel::rowOf(qint64 nr) const
{
    return rows_.rowOf(nr);
}

int PostingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_.size();
}

int PostingListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(kCaptions));
}

QVariant PostingListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display captions come from the table. The bounds check uses columnCount(),
    // so a section past the last caption falls through to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return QString::fromUtf8(kCaptions[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant PostingListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return isAmountColumn(column) || (column >= 4 && column <= 10) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                                       : QVariant();
    // Alignment needs no record, so it is answered before the page read below. Any role not listed
    // here returns nothing without reading.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::FontRole)
        return {};
    // A posting deleted at another workstation since the list was read shows
    // an empty row until the list is read again.
    const PostingRecord* p = rows_.at(db_, index.row());
    if (!p)
        return {};
    if (role == Qt::FontRole) {
        // A split number above zero marks a split posting and makes its whole row bold.
        if (p->splittnummer <= 0)
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::EditRole)
        return valueOf(*p, column);
    switch (column) {
    case 2:
        return p->datum.toString(QStringLiteral("dd.MM.yyyy"));
    case 4:
    case 5:
    case 9:
    case 10: {
        // Account 0 stands for no account: a debit account of 1200 shows "1200", 0 shows an empty
        // cell.
        const qint64 account = valueOf(*p, column).toLongLong();
        return account == 0 ? QString() : QString::number(account);
    }
    default:
        // Amounts go through amountText with two decimals; the remaining columns return their
        // stored value unchanged.
        return isAmountColumn(column) ? QVariant(amountText(2, valueOf(*p, column).toDouble())) : valueOf(*p, column);
    }
}

} // namespace kx::gui
