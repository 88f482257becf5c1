/*
 * Lists, stores and deletes cost centres and cost units, both kept in table Kostenstelle and told
 * apart by Art, the integer of CostKind. Each write opens its own unit of work on the data
 * directory and commits only when every step succeeded. storeCostCentre checks field lengths
 * first, then the number under the write lock, and shows a warning only after that lock is
 * released.
 */
#include "costcentres.h"

#include "common/userquestions.h"
#include "store/database.h"
#include "store/storedfieldlengths.h"
#include "store/unitofwork.h"

namespace kx {

// Only 0 and 1 name a kind; any other index gives none.
std::optional<CostKind> costKindFromIndex(int index)
{
    if (index == 0)
        return CostKind::CostCentre;
    if (index == 1)
        return CostKind::CostUnit;
    return std::nullopt;
}

QString costKindCaption(CostKind kind)
{
    return kind == CostKind::CostCentre ? QStringLiteral("Kostenstellen") : QStringLiteral("Kostenträger");
}

CostCentreOrder costCentreOrderForColumn(const QString& column)
{
    // Any column other than Kostenstelle, compared without case, orders by Nummer;
    // costCentreOrderFromName shares this mapping, so a name from costCentreOrderName reads back
    // unchanged.
    return column.compare(QLatin1String("Kostenstelle"), Qt::CaseInsensitive) == 0 ? CostCentreOrder::Kostenstelle
                                                                                     : CostCentreOrder::Nummer;
}

QString costCentreOrderName(CostCentreOrder order)
{
    return order == CostCentreOrder::Kostenstelle ? QStringLiteral("Kostenstelle") : QStringLiteral("Nummer");
}

CostCentreOrder costCentreOrderFromName(const QString& name)
{
    return costCentreOrderForColumn(name);
}

QList<CostCentre> listCostCentres(Database& db, CostKind kind, CostCentreOrder order)
{
    // Both indexes lead with Art, so the order within one kind is the second field.
    const QString orderBy = order == CostCentreOrder::Kostenstelle ? QStringLiteral("Kostenstelle, Nummer")
                                                                   : QStringLiteral("Nummer");
    QList<CostCentre> list;
    // A failed read gives an empty list, the same as a kind without entries.
    if (!db.forEachRow(QStringLiteral("SELECT Nummer, Kostenstelle, Aktiv FROM Kostenstelle WHERE Art = ? ORDER BY ")
                           + orderBy,
                       {static_cast<int>(kind)}, [&](const QSqlQuery& q) {
                           // A NULL Aktiv reads as no value rather than false.
                           list.append({q.value(0).toString(), q.value(1).toString(),
                                        q.value(2).isNull() ? std::optional<bool>() : q.value(2).toBool()});
                       }))
        return {};
    return list;
}

namespace {

CostCentreStore storeChecked(UnitOfWork& work, CostKind kind, const QString& storedNummer, const CostCentre& record)
{
    Database& db = work.db();
    // A new record (empty storedNummer) or a changed number is checked; the count spans both
    // kinds, so a number may occur only once in the table.
    if (record.nummer != storedNummer) {
        const QVariant taken = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Kostenstelle WHERE Nummer = ?"), {record.nummer});
        if (!taken.isValid())
            return CostCentreStore::Failed;
        if (taken.toInt() > 0)
            return CostCentreStore::Refused;
    }
    // An unset Aktiv is stored as active, 1.
    const QVariantList values = {static_cast<int>(kind), record.nummer, record.kostenstelle, record.aktiv.value_or(true) ? 1 : 0};
    const bool ok = storedNummer.isEmpty()
                        ? db.exec(QStringLiteral("INSERT INTO Kostenstelle (Art, Nummer, Kostenstelle, Aktiv) VALUES (?, ?, ?, ?)"),
                                  values)
                        : db.exec(QStringLiteral("UPDATE Kostenstelle SET Art = ?, Nummer = ?, Kostenstelle = ?, Aktiv = ? "
                                                 "WHERE Nummer = ?"),
                                  values + QVariantList{storedNummer});
    return ok && work.commit() ? CostCentreStore::Stored : CostCentreStore::Failed;
}

} // namespace

CostCentreStore storeCostCentre(Database& db, CostKind kind, const QString& storedNummer, const CostCentre& record,
                                UserQuestions& ui)
{
    // A blank number stores nothing.
    if (record.nummer.trimmed().isEmpty())
        return CostCentreStore::Cancelled;
    if (const QString tooLong = storedFieldLengthProblem(db, QStringLiteral("Kostenstelle"),
                                                         {{QStringLiteral("Nummer"), record.nummer},
                                                          {QStringLiteral("Kostenstelle"), record.kostenstelle}});
        !tooLong.isEmpty()) {
        ui.warning(tooLong);
        return CostCentreStore::Refused;
    }
    {
        // The number is checked under the write lock of the unit that stores it.
        UnitOfWork work(db.dir());
        if (!work.isActive())
            return CostCentreStore::Failed;
        const CostCentreStore stored = storeChecked(work, kind, storedNummer, record);
        // Stored and Failed return at once; only Refused falls through to the warning outside the
        // block.
        if (stored != CostCentreStore::Refused)
            return stored;
    }
    // Shown once the write lock is given back.
    ui.warning(kCostCentreNumberTaken);
    return CostCentreStore::Refused;
}

bool deleteCostCentre(Database& db, const QString& nummer)
{
    UnitOfWork work(db.dir());
    // Also true when no row had that number; deleteCostCentreNamed tells that case apart.
    return work.isActive() && work.db().exec(QStringLiteral("DELETE FROM Kostenstelle WHERE Nummer = ?"), {nummer})
           && work.commit();
}

CostCentreDelete deleteCostCentreNamed(Database& db, const QString& nummer, QString* error)
{
    UnitOfWork work(db.dir());
    Database& store = work.db();
    const auto failed = [&] {
        if (error)
            *error = work.error().isEmpty() ? store.lastError() : work.error();
        return CostCentreDelete::Failed;
    };
    if (!work.isActive() || !store.exec(QStringLiteral("DELETE FROM Kostenstelle WHERE Nummer = ?"), {nummer}))
        return failed();
    // changes() counts the rows the DELETE removed on this connection.
    const QVariant deleted = store.scalar(QStringLiteral("SELECT changes()"));
    if (!deleted.isValid())
        return failed();
    if (deleted.toInt() == 0)
        return CostCentreDelete::Missing; // the unit rolls back: nothing was written
    return work.commit() ? CostCentreDelete::Deleted : failed();
}

} // namespace kx
