/*
 * Reads and writes the Belegnr table, which holds a year's document number ranges. Reads run on
 * the connection passed in; each write opens a UnitOfWork on that connection's directory and
 * returns without committing on any error. No field marks the default range: defaultRangeKey takes
 * the lowest Zaehler when its Beleg is empty, and storing and deleting both decide this again
 * inside their own write transaction. Messages for a refused edit go through UserQuestions only
 * when no unit of work is open, so no dialog waits while the write lock is held.
 */
#include "numberranges.h"

#include "common/userquestions.h"
#include "store/database.h"
#include "store/storedfieldlengths.h"
#include "store/unitofwork.h"

#include <QSqlQuery>
#include <QVariant>

namespace kx {

namespace {

// A null error pointer silences the failure text, so callers may pass nullptr.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Both failure texts wrap the database's own cause, so the message names the table and why it
// failed.
QString readFailure(const QString& cause)
{
    return QStringLiteral("Die Belegnummernkreise (Tabelle Belegnr) können nicht gelesen werden: %1").arg(cause);
}

QString writeFailure(const QString& cause)
{
    return QStringLiteral("Die Belegnummernkreise (Tabelle Belegnr) können nicht gespeichert werden: %1").arg(cause);
}

// The default range's Beleg is stored empty as the template stores it: NULL.
QVariant storedBeleg(const QString& beleg)
{
    // A null QVariant binds as SQL NULL, which the COALESCE(Beleg, '') reads turn back into an
    // empty name.
    return beleg.isEmpty() ? QVariant() : QVariant(beleg);
}

} // namespace

bool ensureDefaultRange(Database& yearDb, QString* error)
{
    UnitOfWork work(yearDb.dir());
    // The emptiness check and the insert are one statement in one unit of work. A table that holds
    // only a prefixed range gets no default, and defaultRangeKey then returns 0.
    if (!work.isActive()
        || !work.db().exec(QStringLiteral("INSERT INTO Belegnr (Beleg, Nummer) SELECT NULL, 0 "
                                          "WHERE NOT EXISTS (SELECT 1 FROM Belegnr)"))
        || !work.commit()) {
        setError(error, writeFailure(work.error()));
        return false;
    }
    return true;
}

std::optional<QStringList> activeRangeNames(Database& yearDb, QString* error)
{
    QStringList names;
    // NULL DeAktiv counts as active. Sorting by COALESCE(Beleg, '') puts the default range ""
    // first, and Zaehler orders ranges that share a name.
    if (!yearDb.forEachRow(QStringLiteral("SELECT COALESCE(Beleg, '') FROM Belegnr WHERE COALESCE(DeAktiv, 0) = 0 "
                                          "ORDER BY COALESCE(Beleg, ''), Zaehler"),
                           [&](const QSqlQuery& q) { names.append(q.value(0).toString()); })) {
        setError(error, readFailure(yearDb.lastError()));
        return std::nullopt;
    }
    return names;
}

std::optional<QList<NumberRange>> listNumberRanges(Database& yearDb, QString* error)
{
    QList<NumberRange> ranges;
    // NULL Nummer reads as 0 and NULL DeAktiv as active, which is how a new range starts.
    if (!yearDb.forEachRow(QStringLiteral("SELECT Zaehler, COALESCE(Beleg, ''), COALESCE(Nummer, 0), "
                                          "COALESCE(DeAktiv, 0) FROM Belegnr ORDER BY Zaehler"),
                           [&](const QSqlQuery& q) {
                               ranges.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                                              q.value(3).toBool()});
                           })) {
        setError(error, readFailure(yearDb.lastError()));
        return std::nullopt;
    }
    return ranges;
}

std::optional<qint64> defaultRangeKey(Database& yearDb, QString* error)
{
    qint64 key = 0;
    // Only the lowest Zaehler is looked at: with rows 1 "RE" and 2 "", key stays 0.
    if (!yearDb.forEachRow(QStringLiteral("SELECT Zaehler, COALESCE(Beleg, '') FROM Belegnr ORDER BY Zaehler LIMIT 1"),
                           [&](const QSqlQuery& q) {
                               if (q.value(1).toString().isEmpty())
                                   key = q.value(0).toLongLong();
                           })) {
        setError(error, readFailure(yearDb.lastError()));
        return std::nullopt;
    }
    // An empty table gives 0 as well; nullopt means only a failed read.
    return key;
}

namespace {

// The stored record of zaehler, read inside the caller's transaction.
std::optional<std::optional<NumberRange>> storedRange(Database& db, qint64 zaehler, QString* error)
{
    // The outer optional is the read's success; the inner one is empty when no row has this
    // Zaehler, as after a delete at another workplace.
    std::optional<NumberRange> found;
    if (!db.forEachRow(QStringLiteral("SELECT Zaehler, COALESCE(Beleg, ''), COALESCE(Nummer, 0), COALESCE(DeAktiv, 0) "
                                      "FROM Belegnr WHERE Zaehler = ?"),
                       {zaehler}, [&](const QSqlQuery& q) {
                           found = NumberRange{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                                               q.value(3).toBool()};
                       })) {
        setError(error, readFailure(db.lastError()));
        return std::nullopt;
    }
    return found;
}

RangeEdit writeNumberRange(Database& yearDb, NumberRange& range, UserQuestions& ui, QString* error,
                           const std::optional<NumberRange>& shown, bool* changedMeanwhile)
{
    // The length check runs before the unit of work is opened, so its warning is shown without the
    // write lock.
    if (const QString tooLong =
            storedFieldLengthProblem(yearDb, QStringLiteral("Belegnr"), {{QStringLiteral("Beleg"), range.beleg}});
        !tooLong.isEmpty()) {
        ui.warning(tooLong);
        return RangeEdit::Refused;
    }
    UnitOfWork work(yearDb.dir());
    if (!work.isActive()) {
        setError(error, writeFailure(work.error()));
        return RangeEdit::Failed;
    }
    Database& db = work.db();
    const QVariantList values = {storedBeleg(range.beleg), range.nummer, range.deAktiv ? 1 : 0};
    // Zaehler 0 marks a new range: it skips the shown-record check and the default-range handling.
    if (range.zaehler == 0) {
        if (!db.exec(QStringLiteral("INSERT INTO Belegnr (Beleg, Nummer, DeAktiv) VALUES (?, ?, ?)"), values)) {
            setError(error, writeFailure(db.lastError()));
            return RangeEdit::Failed;
        }
        // last_insert_rowid is read on the transaction's own connection, before commit.
        const QVariant key = db.scalar(QStringLiteral("SELECT last_insert_rowid()"));
        if (db.failed() || !key.isValid() || !work.commit()) {
            setError(error, writeFailure(work.error()));
            return RangeEdit::Failed;
        }
        // The key is set only after a successful commit, so a failed insert leaves the caller's
        // range marked as new.
        range.zaehler = key.toLongLong();
        return RangeEdit::Done;
    }
    // Without shown, the stored record is overwritten as it is.
    if (shown) {
        const auto stored = storedRange(db, range.zaehler, error);
        if (!stored)
            return RangeEdit::Failed;
        // Beleg is compared trimmed, so spaces around a prefix do not count as a change.
        const auto same = [](const NumberRange& a, const NumberRange& b) {
            return a.beleg.trimmed() == b.beleg.trimmed() && a.nummer == b.nummer && a.deAktiv == b.deAktiv;
        };
        // A row deleted meanwhile, or one differing in prefix, Nummer or DeAktiv, is refused
        // before anything is written.
        if (!*stored || !same(**stored, *shown)) {
            *changedMeanwhile = true;
            return RangeEdit::Refused;
        }
    }
    // The default range is decided under the write lock, from the table as
    // it is now.
    const std::optional<qint64> defaultKey = defaultRangeKey(db, error);
    if (!defaultKey)
        return RangeEdit::Failed;
    // The default range's Beleg is written as NULL whatever the editor holds: typing "X" into it
    // stores NULL and hands back an empty beleg.
    const bool isDefault = *defaultKey == range.zaehler;
    QVariantList update = values;
    if (isDefault)
        update[0] = QVariant();
    if (!db.exec(QStringLiteral("UPDATE Belegnr SET Beleg = ?, Nummer = ?, DeAktiv = ? WHERE Zaehler = ?"),
                 update << range.zaehler)) {
        setError(error, writeFailure(db.lastError()));
        return RangeEdit::Failed;
    }
    // changes() counts the rows of the UPDATE just run. With shown, a missing row was already
    // refused above, so 0 here catches it for writes made without shown.
    const QVariant changed = db.scalar(QStringLiteral("SELECT changes()"));
    if (db.failed() || !changed.isValid()) {
        setError(error, writeFailure(db.lastError()));
        return RangeEdit::Failed;
    }
    if (changed.toLongLong() == 0) {
        setError(error, writeFailure(QStringLiteral("der Belegnummernkreis wurde inzwischen an einem anderen "
                                                    "Arbeitsplatz gelöscht.")));
        return RangeEdit::Failed;
    }
    if (!work.commit()) {
        setError(error, writeFailure(work.error()));
        return RangeEdit::Failed;
    }
    // Cleared only after commit, so the editor's copy matches the stored NULL.
    if (isDefault)
        range.beleg.clear();
    return RangeEdit::Done;
}

} // namespace

RangeEdit storeNumberRange(Database& yearDb, NumberRange& range, UserQuestions& ui, QString* error,
                           const std::optional<NumberRange>& shown)
{
    bool changedMeanwhile = false;
    // changedMeanwhile is the only refusal still to show; the field-length refusal was already
    // shown inside.
    const RangeEdit edit = writeNumberRange(yearDb, range, ui, error, shown, &changedMeanwhile);
    // Shown once the write lock is given back.
    if (changedMeanwhile)
        ui.warning(kRangeChangedMeanwhile);
    return edit;
}

RangeEdit deleteNumberRange(Database& yearDb, qint64 zaehler, UserQuestions& ui, QString* error)
{
    {
        // The braces scope the UnitOfWork so that it is gone, uncommitted, before the refusal
        // below.
        UnitOfWork work(yearDb.dir());
        if (!work.isActive()) {
            setError(error, writeFailure(work.error()));
            return RangeEdit::Failed;
        }
        const std::optional<qint64> defaultKey = defaultRangeKey(work.db(), error);
        if (!defaultKey)
            return RangeEdit::Failed;
        // When no default exists defaultKey is 0, and the zaehler == 0 test keeps a zaehler of 0 a
        // plain DELETE that finds no row. An unknown Zaehler is likewise deleted without effect
        // and reported Done.
        if (zaehler == 0 || *defaultKey != zaehler) {
            if (!work.db().exec(QStringLiteral("DELETE FROM Belegnr WHERE Zaehler = ?"), {zaehler}) || !work.commit()) {
                setError(error, writeFailure(work.error()));
                return RangeEdit::Failed;
            }
            return RangeEdit::Done;
        }
    }
    // Shown once the write lock is given back.
    ui.information(kDefaultRangeNotDeletable);
    return RangeEdit::Refused;
}

} // namespace kx
