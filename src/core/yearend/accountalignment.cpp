/*
 * Gives the next fiscal year the open year's accounts it lacks, together with their addresses.
 * alignAccountsWithNextYear keeps only the columns both years share. Inside one transaction of the
 * next year it collects the account numbers already there, then walks the open year's accounts in
 * number order and inserts each missing one with prepared statements. A linked address is inserted
 * first under a new number, so the account can point to it. Any failure returns before the commit
 * and leaves ok false. askAndAlignAccounts asks the user first.
 */
#include "accountalignment.h"

#include "common/progress.h"
#include "common/userquestions.h"
#include "books/companystate.h"
#include "store/database.h"
#include "store/dataops.h"
#include "books/fiscalyears.h"

#include <QSet>
#include <optional>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kx {

namespace {

QStringList columnsOf(Database& db, const QString& table)
{
    QStringList out;
    const QSqlRecord r = db.sql().record(table);
    for (int i = 0; i < r.count(); ++i)
        out.append(r.fieldName(i));
    return out;
}

// The fields both tables have, in the target's spelling.
QStringList sharedColumns(const QStringList& source, const QStringList& target)
{
    QStringList out;
    for (const QString& f : target)
        if (source.contains(f, Qt::CaseInsensitive))
            out.append(f);
    return out;
}

// Example: KONTEN with columns A and B gives INSERT INTO KONTEN (A, B) VALUES (?, ?) with the
// names quoted, so bindValue(i) fills columns[i].
QString insertStatement(const QString& table, const QStringList& columns)
{
    QStringList names, marks;
    for (const QString& c : columns) {
        names.append(quoteName(c));
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoteName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

AlignmentResult alignAccountsWithNextYear(const CompanyState& state, Progress& progress)
{
    AlignmentResult r;
    const QString nextDir = fiscalYearDirectory(state.Mandantverzeichnis, state.AktJahr + 1);
    // No next year counts as success with nothing added; nextYearExists stays false, so callers
    // can tell the two cases apart.
    if (nextDir.isEmpty()) {
        r.ok = true;
        return r;
    }
    r.nextYearExists = true;
    Database cur(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    Database next(nextDir, Database::Mode::ExistingOnly);
    if (!cur.isOpen() || !next.isOpen())
        return r;
    const QStringList accountColumns = sharedColumns(columnsOf(cur, QStringLiteral("KONTEN")), columnsOf(next, QStringLiteral("KONTEN")));
    const QStringList addressColumns = sharedColumns(columnsOf(cur, QStringLiteral("ADRESSEN")), columnsOf(next, QStringLiteral("ADRESSEN")));
    // Without shared address columns no address is copied, and every new account gets an empty
    // address.
    const bool withAddresses = !addressColumns.isEmpty();

    // What the next year has is read under its write lock: a second run at
    // the same time waits, then finds the accounts the first one added.
    Transaction t(next);
    if (!t.isActive())
        return r;
    QSet<qint64> present;
    if (!next.forEachRow(QStringLiteral("SELECT Kontonummer FROM KONTEN"), {},
                         [&present](const QSqlQuery& q) { present.insert(q.value(0).toLongLong()); }))
        return r;
    int nextAddress = withAddresses ? nextNumber(next, QStringLiteral("KNummer"), QStringLiteral("ADRESSEN")) : 0;

    const qint64 total = cur.scalar(QStringLiteral("SELECT COUNT(*) FROM KONTEN")).toLongLong();
    QSqlQuery insertAccount = next.query();
    insertAccount.prepare(insertStatement(QStringLiteral("KONTEN"), accountColumns));
    QSqlQuery insertAddress = next.query();
    if (withAddresses)
        insertAddress.prepare(insertStatement(QStringLiteral("ADRESSEN"), addressColumns));

    progress.setHeadline(QStringLiteral("Kontenabgleich mit Folgejahr"));
    qint64 done = 0;
    bool written = true;
    const bool read = cur.forEachRow(QStringLiteral("SELECT * FROM KONTEN ORDER BY Kontonummer"), {}, [&](const QSqlQuery& accounts) {
        // Counted before the skip, so existing accounts advance the bar too. Example: the 50th of
        // 200 rows shows 25 percent.
        progress.setPercent(total > 0 ? int(++done * 100 / total) : 100);
        const QSqlRecord a = accounts.record();
        if (present.contains(a.value(QStringLiteral("Kontonummer")).toLongLong()))
            return true;
        QVariant newAddress; // emptied unless the address comes along
        const qint64 oldAddress = a.value(QStringLiteral("Adresse")).toLongLong();
        if (withAddresses && oldAddress > 0) {
            std::optional<QSqlRecord> ad;
            // The callback returns false after the first row, so at most one address record is
            // read.
            if (!cur.forEachRow(QStringLiteral("SELECT * FROM ADRESSEN WHERE KNummer = ?"), {oldAddress},
                                [&ad](const QSqlQuery& q) {
                                    ad = q.record();
                                    return false;
                                })) {
                written = false;
                return false;
            }
            if (ad) {
                // KNummer takes the new number; every other shared field is copied unchanged.
                for (int i = 0; i < addressColumns.size(); ++i)
                    insertAddress.bindValue(i, addressColumns[i].compare(QLatin1String("KNummer"), Qt::CaseInsensitive) == 0
                                                   ? QVariant(nextAddress)
                                                   : ad->value(addressColumns[i]));
                if (!insertAddress.exec()) {
                    written = false;
                    return false;
                }
                // newAddress is set only after the address insert succeeds; without a copied
                // address the account's Adresse is bound as an empty value.
                newAddress = nextAddress++;
                ++r.addressesAdded;
            }
        }
        for (int i = 0; i < accountColumns.size(); ++i)
            insertAccount.bindValue(i, accountColumns[i].compare(QLatin1String("Adresse"), Qt::CaseInsensitive) == 0
                                           ? newAddress
                                           : a.value(accountColumns[i]));
        if (!insertAccount.exec()) {
            written = false;
            return false;
        }
        ++r.accountsAdded;
        return true;
    });
    // Returns without committing. The counters still show the rows inserted before the failure,
    // although ok stays false.
    if (!read || !written)
        return r;
    // ok is exactly whether the commit succeeded.
    r.ok = t.commit();
    return r;
}

AlignmentResult askAndAlignAccounts(const CompanyState& state, UserQuestions& ui, Progress& progress)
{
    // On No the default result is returned: ok false, zero counts, and nextYearExists false even
    // when a next year exists.
    if (!ui.askYesNo(QStringLiteral("Frage"), kAlignQuestion))
        return {};
    return alignAccountsWithNextYear(state, progress);
}

} // namespace kx
