/*
 * Presents KONTEN through QSqlTableModel, filtered to one classification node, and routes edited
 * rows to storeListedAccount. reread loads every row and keeps a copy of each in shown_, keyed by
 * account number; a stored row is checked against that copy. The tree is held only as a pointer,
 * so it must outlive the node shown.
 */
#include "classifiedaccountsmodel.h"

#include "accountlistrules.h"
#include "common/userquestions.h"
#include "store/database.h"

#include <QSqlRecord>

namespace kx {

ClassifiedAccountsModel::ClassifiedAccountsModel(Database& db, UserQuestions& ui, QObject* parent)
    : QSqlTableModel(parent, db.sql()), db_(db), ui_(ui)
{
    setTable(QStringLiteral("KONTEN"));
    // Edits are submitted when the current row changes.
    setEditStrategy(QSqlTableModel::OnRowChange);
    setSort(fieldIndex(QStringLiteral("Kontonummer")), Qt::AscendingOrder);
}

void ClassifiedAccountsModel::showNode(const ClassificationTree* tree, int node)
{
    tree_ = tree;
    node_ = node;
    // The table model takes no bound values in its filter: the level code is
    // an integer of the year's own tables and goes in as a number.
    const SqlFragment filter = tree && node >= 0 ? tree->deepestLevelFilter(node) : SqlFragment{};
    QString condition;
    // Example: " WHERE Ebene2=?" with bind 5 becomes "Ebene2=5". No tree or a negative node leaves
    // the filter empty, which shows every account.
    if (!filter.isEmpty())
        condition = filter.sql.mid(QStringLiteral(" WHERE ").size())
                        .replace(QLatin1Char('?'), QString::number(filter.binds.first().toInt()));
    setFilter(condition);
    reread();
}

void ClassifiedAccountsModel::reread()
{
    select();
    // Fetches every batch, so rowOf and shown_ cover all rows, not only those read so far.
    while (canFetchMore())
        fetchMore();
    shown_.clear();
    for (int row = 0; row < rowCount(); ++row)
        rememberRow(row);
}

bool ClassifiedAccountsModel::selectRow(int row)
{
    // After a row was stored the table model reads it again.
    const bool ok = QSqlTableModel::selectRow(row);
    if (ok)
        rememberRow(row);
    return ok;
}

void ClassifiedAccountsModel::rememberRow(int row)
{
    const QSqlRecord r = record(row);
    QVariantMap values;
    for (int i = 0; i < r.count(); ++i)
        values.insert(r.fieldName(i), r.value(i));
    // Keyed by number: rows sharing a number keep only the last one read.
    shown_.insert(r.value(QStringLiteral("Kontonummer")).toLongLong(), values);
}

qint64 ClassifiedAccountsModel::accountAt(int row) const
{
    return record(row).value(QStringLiteral("Kontonummer")).toLongLong();
}

int ClassifiedAccountsModel::rowOf(qint64 kontonummer) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (accountAt(row) == kontonummer)
            return row;
    return -1;
}

Qt::ItemFlags ClassifiedAccountsModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags all = QSqlTableModel::flags(index);
    if (!index.isValid())
        return all;
    const QString field = record().fieldName(index.column());
    // A column is editable only when listedAccountFields names it, compared without case.
    for (const QString& listed : listedAccountFields())
        if (listed.compare(field, Qt::CaseInsensitive) == 0)
            return all;
    return all & ~Qt::ItemIsEditable;
}

bool ClassifiedAccountsModel::updateRowInTable(int /*row*/, const QSqlRecord& values)
{
    if (!tree_)
        return false;
    // The number cannot be edited here: the record's number is the row's.
    ListedAccountChange change;
    change.kontonummer = values.value(QStringLiteral("Kontonummer")).toLongLong();
    change.shown = shown_.value(change.kontonummer);
    // Only fields marked generated go in, which the table model sets for edited values.
    for (int i = 0; i < values.count(); ++i)
        if (values.isGenerated(i))
            change.changed.insert(values.fieldName(i), values.value(i));
    if (functionChoice_)
        change.funktion = functionChoice_();
    if (const auto refusal = storeListedAccount(db_, *tree_, node_, change)) {
        ui_.warning(*refusal);
        return false;
    }
    return true;
}

bool ClassifiedAccountsModel::insertRowIntoTable(const QSqlRecord&)
{
    // Refused, so the grid never adds a row; deletion is refused the same way below.
    return false;
}

bool ClassifiedAccountsModel::deleteRowFromTable(int)
{
    return false;
}

} // namespace kx
