/*
 * Presents the KONTEN rows of one classification node in a table model sorted by Kontonummer,
 * written back row by row when the current row changes. showNode() narrows the rows to the node
 * and loads all of them. updateRowInTable() forces the node's Ebene0..3 levels, and the Funktion
 * value when a choice is set, into every stored row. Inserting and deleting rows are refused.
 */
#include "classifiedaccountsmodel.h"

#include "accounts/accountlistrules.h"
#include "common/userquestions.h"

#include <QSqlRecord>

namespace kx::gui {

ClassifiedAccountsModel::ClassifiedAccountsModel(QSqlDatabase db, UserQuestions& ui, QObject* parent)
    : QSqlTableModel(parent, db), ui_(ui)
{
    setTable(QStringLiteral("KONTEN"));
    setEditStrategy(QSqlTableModel::OnRowChange);
    setSort(fieldIndex(QStringLiteral("Kontonummer")), Qt::AscendingOrder);
}

void ClassifiedAccountsModel::showNode(const ClassificationTree* tree, int node)
{
    tree_ = tree;
    node_ = node;
    // The tree's level codes are integers of the year's own tables.
    const SqlFragment filter = tree && node >= 0 ? tree->deepestLevelFilter(node) : SqlFragment{};
    QString condition;
    if (!filter.isEmpty())
        condition = filter.sql.mid(QStringLiteral(" WHERE ").size()).replace(QLatin1Char('?'), QString::number(filter.binds.first().toInt()));
    setFilter(condition);
    select();
    // Fetching every batch lets rowOf() and accountAt() reach rows beyond the first page the
    // driver delivers.
    while (canFetchMore())
        fetchMore();
}

qint64 ClassifiedAccountsModel::accountAt(int row) const
{
    return record(row).value(QStringLiteral("Kontonummer")).toLongLong();
}

int ClassifiedAccountsModel::rowOf(qint64 kontonummer) const
{
    // Linear search; -1 when the account is not among the shown rows.
    for (int row = 0; row < rowCount(); ++row)
        if (accountAt(row) == kontonummer)
            return row;
    return -1;
}

bool ClassifiedAccountsModel::updateRowInTable(int row, const QSqlRecord& values)
{
    AccountRecord placed;
    // With no node shown, there is nothing to place the row on, so the write is refused.
    if (!tree_)
        return false;
    // placeOnNode() fills placed with the node's levels. A refusal message is shown and the row is
    // not written.
    if (const auto refusal = placeOnNode(*tree_, node_, placed)) {
        ui_.warning(*refusal);
        return false;
    }
    QSqlRecord changed = values;
    const std::pair<const char*, int> levels[] = {{"Ebene0", placed.levels.ebene0},
                                                  {"Ebene1", placed.levels.ebene1},
                                                  {"Ebene2", placed.levels.ebene2},
                                                  {"Ebene3", placed.levels.ebene3}};
    for (const auto& [field, value] : levels) {
        const int i = changed.indexOf(QLatin1String(field));
        changed.setValue(i, value);
        // Marked as generated so that each level goes into the UPDATE even when the user did not
        // edit that field.
        changed.setGenerated(i, true);
    }
    if (functionChoice_) {
        const int i = changed.indexOf(QStringLiteral("Funktion"));
        // The choice is asked for anew each time a row is stored, so it reflects the window's
        // current Sonderfunktion.
        changed.setValue(i, functionChoice_());
        changed.setGenerated(i, true);
    }
    return QSqlTableModel::updateRowInTable(row, changed);
}

// Rows are neither added nor removed in this list.
bool ClassifiedAccountsModel::insertRowIntoTable(const QSqlRecord&)
{
    return false;
}

bool ClassifiedAccountsModel::deleteRowFromTable(int)
{
    return false;
}

} // namespace kx::gui
