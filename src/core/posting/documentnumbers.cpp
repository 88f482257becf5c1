#include "documentnumbers.h"

#include "common/numbers.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QVariant>
#include <optional>

namespace kx {

namespace {

// The default range's Beleg is empty; the template and older tables store it
// as NULL, so both count as empty.
const QString kBelegIs = QStringLiteral("COALESCE(Beleg, '') = ?");

// The value compared with kBelegIs: a null QString would be bound as NULL,
// which equals nothing.
QVariant belegName(const QString& name)
{
    return name.isNull() ? QStringLiteral("") : name;
}

struct Range {
    qint64 key = 0; // Zaehler; 0: none
    qint64 nummer = 0;
};

QString readFailure(Database& db)
{
    return QStringLiteral("Die Belegnummernkreise (Tabelle Belegnr) können nicht gelesen werden: %1").arg(db.lastError());
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The first range in Ix_Beleg order with Beleg = name, optionally only an
// active one. Ranges of equal Beleg follow each other in key order. Nullopt
// on a read error.
std::optional<Range> firstRange(Database& db, const QString& name, bool activeOnly)
{
    Range found;
    const QString sql = QStringLiteral("SELECT Zaehler, COALESCE(Nummer, 0) FROM Belegnr WHERE ") + kBelegIs
                        + (activeOnly ? QStringLiteral(" AND COALESCE(DeAktiv, 0) = 0") : QString())
                        + QStringLiteral(" ORDER BY Zaehler LIMIT 1");
    if (!db.forEachRow(sql, {belegName(name)}, [&](const QSqlQuery& q) {
            found.key = q.value(0).toLongLong();
            found.nummer = q.value(1).toLongLong();
        }))
        return std::nullopt;
    return found;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The prefix a typed number starts with: the range the number belongs to. Nullopt with error
// set on a read error; found false when the number begins no range.
struct Prefix {
    bool found = false;
    QString text;
};

std::optional<Prefix> rangePrefix(Database& db, const QString& number, const QString& chosenRange, QString* error)
{
    // An empty chosen range occurs nowhere: the default range is reached
    // through the number itself.
    if (!chosenRange.isEmpty() && number.contains(chosenRange))
        return Prefix{true, chosenRange};
    if (readNumber(number) != 0)
        return Prefix{true, QString()};
    // The longest leading part that begins at least one range's Beleg. The old
    // table engine counted the keys from the characters followed by code 0 up
    // to them followed by code 127; its keys ended at code 0, so the lower
    // bound is the characters themselves and a Beleg equal to them counts.
    qsizetype q = 1;
    for (; q <= number.size(); ++q) {
        const QString head = number.left(q);
        const QVariant count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Belegnr WHERE Beleg >= ? AND Beleg <= ?"),
                                         {head, head + QChar(127)});
        if (db.failed() || !count.isValid()) {
            setError(error, readFailure(db));
            return std::nullopt;
        }
        if (count.toLongLong() == 0)
            break;
    }
    if (q == 1)
        return Prefix{};
    return Prefix{true, number.left(q - 1)};
}

} // namespace

QString nextDocumentNumber(Database& yearDb, const QString& rangeName, QString* error)
{
    // Read without a lock: two workstations may be offered the same number;
    // only the first to store it advances the counter.
    std::optional<Range> range = firstRange(yearDb, rangeName, true);
    if (!range) {
        setError(error, readFailure(yearDb));
        return {};
    }
    if (range->key == 0) {
        // One statement that appends only while there is still no active
        // range of that name, so two workstations proposing at once append one.
        if (!yearDb.exec(QStringLiteral("INSERT INTO Belegnr (Beleg, Nummer) SELECT ?, 0 WHERE NOT EXISTS "
                                         "(SELECT 1 FROM Belegnr WHERE ")
                             + kBelegIs + QStringLiteral(" AND COALESCE(DeAktiv, 0) = 0)"),
                         {rangeName.isEmpty() ? QVariant() : QVariant(rangeName), belegName(rangeName)})) {
            setError(error, QStringLiteral("Der Belegnummernkreis \"%1\" kann nicht angelegt werden: %2")
                                .arg(rangeName, yearDb.lastError()));
            return {};
        }
        range = firstRange(yearDb, rangeName, true);
        if (!range) {
            setError(error, readFailure(yearDb));
            return {};
        }
    }
    return rangeName.trimmed() + QString::number(range->nummer + 1);
}

AdvanceResult advanceDocumentNumber(Database& yearDb, const QString& documentNumber, const QString& chosenRange,
                                    QString* error, AdvancedNumber* once)
{
    if (documentNumber.trimmed().isEmpty())
        return AdvanceResult::Unchanged;
    const std::optional<Prefix> prefix = rangePrefix(yearDb, documentNumber, chosenRange, error);
    if (!prefix)
        return AdvanceResult::Failed;
    if (!prefix->found)
        return AdvanceResult::Unchanged;
    // DeAktiv is not consulted: a switched-off range still counts its numbers.
    const std::optional<Range> range = firstRange(yearDb, prefix->text, false);
    if (!range) {
        setError(error, readFailure(yearDb));
        return AdvanceResult::Failed;
    }
    if (range->key == 0)
        return AdvanceResult::Unchanged;
    const double rest = readNumber(documentNumber.mid(prefix->text.size()));
    if (rest > 0 && rest != static_cast<double>(range->nummer + 1))
        return AdvanceResult::Unchanged;
    if (once && once->rangeKey == range->key && once->documentNumber == documentNumber)
        return AdvanceResult::Unchanged;

    // The old program retried the range record's edit lock up to 100 times
    // while another workstation held it. Here the caller's write transaction
    // (BEGIN IMMEDIATE, waiting for the busy timeout of Database) is that
    // lock: a second process stores only after this one committed, and then
    // reads the advanced counter. The expected value in the WHERE makes the
    // counter move once even for a caller without that lock.
    if (!yearDb.exec(QStringLiteral("UPDATE Belegnr SET Nummer = ? WHERE Zaehler = ? AND COALESCE(Nummer, 0) = ?"),
                     {range->nummer + 1, range->key, range->nummer})) {
        setError(error, QStringLiteral("Der Zähler des Belegnummernkreises \"%1\" kann nicht weitergezählt werden: %2")
                            .arg(prefix->text, yearDb.lastError()));
        return AdvanceResult::Failed;
    }
    const QVariant changed = yearDb.scalar(QStringLiteral("SELECT changes()"));
    if (yearDb.failed() || !changed.isValid()) {
        setError(error, readFailure(yearDb));
        return AdvanceResult::Failed;
    }
    if (changed.toLongLong() == 0)
        return AdvanceResult::Unchanged;
    if (once)
        *once = {range->key, documentNumber};
    return AdvanceResult::Advanced;
}

QString documentSortKey(const QString& documentNumber, qint64 runningSequence)
{
    // Digit runs of exactly 10 digits, so that "RE9" sorts before "RE10".
    QString key;
    const qsizetype length = documentNumber.size();
    for (qsizetype i = 0; i < length;) {
        const bool digits = isDigit(documentNumber[i]);
        qsizetype end = i;
        while (end < length && isDigit(documentNumber[end]) == digits)
            ++end;
        const QString run = documentNumber.mid(i, end - i);
        key += digits ? (QStringLiteral("00000000000") + run).right(10) : run;
        i = end;
    }
    // Each pass shortens every run of n zeros of the whole key by one, even
    // after the key has come down to 40 characters midway.
    for (int n = 9; n >= 2 && key.size() > 40; --n)
        key.replace(QString(n, QLatin1Char('0')), QString(n - 1, QLatin1Char('0')));
    // Equal document numbers keep their order of entry.
    if (key.size() <= 32)
        key += QStringLiteral("%1").arg(qAbs(runningSequence) % 10000000, 7, 10, QLatin1Char('0'));
    return key;
}

qint64 nextRunningSequence(Database& yearDb)
{
    const QVariant next = yearDb.scalar(QStringLiteral("SELECT COALESCE(MAX(BuchNr), 0) + 1 FROM BUCHUNG"));
    if (yearDb.failed() || !next.isValid())
        return 0;
    return next.toLongLong();
}

qint64 nextGroupNumber(Database& yearDb, QString* error)
{
    const QVariant next = yearDb.scalar(
        QStringLiteral("SELECT MAX(COALESCE((SELECT MAX(Splittnummer) FROM BUCHUNG), 0), "
                       "COALESCE((SELECT MAX(Splittnummer) FROM MACRO), 0), 0) + 1"));
    if (yearDb.failed() || !next.isValid()) {
        setError(error, QStringLiteral("Die nächste Splittnummer kann nicht ermittelt werden: %1").arg(yearDb.lastError()));
        return 0;
    }
    return next.toLongLong();
}

} // namespace kx
