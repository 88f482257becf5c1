/*
 * A table model that keeps no data of its own. Row and column counts, values, header titles and
 * edits all go straight to the VatKeyEditor. After the editor adds, removes or reorders rows,
 * refresh() must be called so views ask for everything again. Logical fields appear as check boxes
 * and all other fields as formatted text.
 */
#include "vatkeyeditmodel.h"

#include "accounts/vatkeyeditor.h"
#include "vatkeycolumns.h"

namespace kx::gui {

VatKeyEditModel::VatKeyEditModel(VatKeyEditor& editor, QObject* parent) : QAbstractTableModel(parent), editor_(editor) {}

int VatKeyEditModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table, so any valid parent has no rows or columns.
    return parent.isValid() ? 0 : editor_.rowCount();
}

int VatKeyEditModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(editor_.fields().size());
}

bool VatKeyEditModel::isLogical(int column) const
{
    return editor_.fields().value(column).type == FieldType::Logical;
}

QVariant VatKeyEditModel::data(const QModelIndex& index, int role) const
{
    const QVariant v = editor_.value(index.row(), index.column());
    const QString field = editor_.fields().value(index.column()).name;
    // Logical columns return only a check state and no text. Any non-zero value counts as checked.
    if (isLogical(index.column())) {
        if (role == Qt::CheckStateRole)
            return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // The edit role gets the same formatted text as the display role, so a cell editor opens with
    // text such as "19,00".
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return vatKeyDisplayText(field, v);
    if (role == Qt::TextAlignmentRole) {
        const FieldType t = editor_.fields().value(index.column()).type;
        return t == FieldType::Integer || t == FieldType::Real ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

bool VatKeyEditModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    QVariant stored = value;
    // A check-box toggle is stored as 1 or 0. Any role other than edit or check state is refused.
    if (role == Qt::CheckStateRole && isLogical(index.column()))
        stored = value.toInt() == Qt::Checked ? 1 : 0;
    else if (role != Qt::EditRole)
        return false;
    // When the editor rejects the value, nothing is signalled and the view keeps the old text.
    if (!editor_.setValue(index.row(), index.column(), stored))
        return false;
    // The whole row is marked as changed, not only the edited cell.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant VatKeyEditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section == editor_.editRow() ? QStringLiteral("✎") : QString();
    return vatKeyColumnTitle(editor_.fields().value(section).name);
}

Qt::ItemFlags VatKeyEditModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Logical cells can be checked but not edited as text; all other cells are editable.
    return f | (isLogical(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

void VatKeyEditModel::refresh()
{
    // An empty reset is enough because the model caches nothing; views then ask the editor again
    // for every count and value.
    beginResetModel();
    endResetModel();
}

} // namespace kx::gui
