/*
 * Reads and writes the frequent posting texts of BUCH_TXT. Reads go straight through db. Each
 * write opens its own UnitOfWork on db.dir() and commits it, so each add, change or delete
 * succeeds or fails as a whole.
 */
#include "postingtexts.h"

#include "store/database.h"
#include "store/unitofwork.h"

namespace kx {

QList<PostingText> listPostingTexts(Database& db)
{
    QList<PostingText> list;
    // On a failed read the partly filled list is dropped.
    if (!db.forEachRow(QStringLiteral("SELECT Zaehler, Buchungstext FROM BUCH_TXT ORDER BY Zaehler"),
                       [&](const QSqlQuery& q) { list.append({q.value(0).toLongLong(), q.value(1).toString()}); }))
        return {};
    return list;
}

QStringList postingTextChoices(Database& db)
{
    QStringList list;
    // Null, empty and all-blank texts are left out; DISTINCT collapses equal texts that the full
    // list keeps apart by Zaehler.
    if (!db.forEachRow(QStringLiteral("SELECT DISTINCT Buchungstext FROM BUCH_TXT "
                                      "WHERE TRIM(COALESCE(Buchungstext, '')) <> '' ORDER BY Buchungstext"),
                       [&](const QSqlQuery& q) { list.append(q.value(0).toString()); }))
        return {};
    return list;
}

std::optional<qint64> addPostingText(Database& db, const QString& text)
{
    // Checked before the unit of work opens, so a blank text writes nothing.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    UnitOfWork work(db.dir());
    if (!work.isActive())
        return std::nullopt;
    QSqlQuery q = work.db().query();
    q.prepare(QStringLiteral("INSERT INTO BUCH_TXT (Buchungstext) VALUES (?)"));
    q.addBindValue(text);
    if (!q.exec())
        return std::nullopt;
    // The new Zaehler is taken from the insert before finish() and commit(), and is returned only
    // when the commit succeeds.
    const qint64 zaehler = q.lastInsertId().toLongLong();
    q.finish();
    if (!work.commit())
        return std::nullopt;
    return zaehler;
}

namespace {

// Evaluation stops at the first false: an inactive unit of work executes nothing, and a failed
// statement is never committed.
bool writeOne(Database& db, const QString& statement, const QVariantList& binds)
{
    UnitOfWork work(db.dir());
    return work.isActive() && work.db().exec(statement, binds) && work.commit();
}

} // namespace

bool changePostingText(Database& db, qint64 zaehler, const QString& text)
{
    return writeOne(db, QStringLiteral("UPDATE BUCH_TXT SET Buchungstext = ? WHERE Zaehler = ?"), {text, zaehler});
}

bool deletePostingText(Database& db, qint64 zaehler)
{
    return writeOne(db, QStringLiteral("DELETE FROM BUCH_TXT WHERE Zaehler = ?"), {zaehler});
}

} // namespace kx
