/*
 * Keeps the rows of a flat table model together with their edit state. Each row holds its current
 * values, the values last stored, a dirty flag and a key that stays invalid until the row is
 * stored. setData marks a row dirty only when a value really changes. revert either restores the
 * stored values or removes a row that was never stored, and markStored makes the current values
 * the row's own after a successful store. setRows and appendNew both set original equal to values,
 * so every row starts clean.
 */
#include "recordrowsmodel.h"

namespace kx::gui {

RecordRowsModel::RecordRowsModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns))
{
}

int RecordRowsModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: only the invisible root has rows, and a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RecordRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant& v = rows_[index.row()].values[index.column()];
    // A check-box column answers only CheckStateRole, so its boolean is never shown as text or
    // edited in a line editor.
    if (columns_[index.column()].checkBox)
        return role == Qt::CheckStateRole ? QVariant(v.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return v;
    return {};
}

bool RecordRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const bool check = columns_[index.column()].checkBox;
    // Check-box columns accept only CheckStateRole and text columns only EditRole; any other role
    // is refused.
    if ((check && role != Qt::CheckStateRole) || (!check && role != Qt::EditRole))
        return false;
    // The check state arrives as an int; Qt::Checked becomes true and any other state false, so
    // the stored value stays a boolean.
    const QVariant stored = check ? QVariant(value.toInt() == Qt::Checked) : value;
    Row& r = rows_[index.row()];
    // Setting an equal value reports success without marking the row dirty, so retyping the same
    // text leaves the row unchanged.
    if (r.values[index.column()] == stored)
        return true;
    r.values[index.column()] = stored;
    r.dirty = true;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags RecordRowsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid())
        f |= columns_[index.column()].checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant RecordRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columns_.value(section).field;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void RecordRowsModel::setRows(const QList<Row>& rows)
{
    beginResetModel();
    rows_ = rows;
    for (Row& r : rows_)
        r.original = r.values;
    endResetModel();
}

int RecordRowsModel::appendNew(const QVariantList& values)
{
    const int r = static_cast<int>(rows_.size());
    beginInsertRows({}, r, r);
    // An invalid key makes the row new, and values equal to original with dirty false make an
    // untouched new row count as unchanged.
    rows_.append({QVariant(), values, values, false});
    endInsertRows();
    return r;
}

void RecordRowsModel::revert(int r)
{
    if (rows_[r].isNew()) {
        removeRowAt(r);
        return;
    }
    rows_[r].values = rows_[r].original;
    rows_[r].dirty = false;
    // The whole row is signalled because any of its columns may have gone back.
    Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void RecordRowsModel::markStored(int r, const QVariant& key)
{
    rows_[r].key = key;
    rows_[r].original = rows_[r].values;
    rows_[r].dirty = false;
}

void RecordRowsModel::removeRowAt(int r)
{
    beginRemoveRows({}, r, r);
    rows_.removeAt(r);
    endRemoveRows();
}

} // namespace kx::gui
