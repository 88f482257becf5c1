/*
 * Turns batch postings (Art 0) into final dialog postings (Art 1), either the records a list
 * showed or every batch posting a list filter selects. Both paths check inside a write transaction
 * that what the user saw is still what is stored, and return before commit as soon as a check or
 * write fails, so nothing is committed then. transferToDialog compares each shown record in full
 * with a fresh read. transferListedToDialog counts the listed set and its highest BuchNr before
 * asking, then recounts up to that BuchNr under the lock and finalizes only that bounded set.
 */
#include "batchtransfer.h"

#include "postingengine.h"
#include "postingtable.h"

#include "store/database.h"

#include <QSqlQuery>
#include <optional>

namespace kx {

namespace {

// Both confirmations share this text and these buttons: button 0 confirms and button 1 is the
// cancel button, so callers treat any answer other than 0 as a refusal.
Question transferQuestion(const QString& what, const QString& changes)
{
    Question q;
    q.kind = Question::Kind::Confirmation;
    q.caption = QStringLiteral("Frage");
    q.text = QStringList{what, QStringLiteral("in den Dialogbereich übernehmen?"), QString(),
                         QStringLiteral("ACHTUNG: es sind dann keine Änderungen"), changes}
                 .join(QLatin1Char('\n'));
    q.buttons = {QStringLiteral("Aus&buchen"), QStringLiteral("&Abbruch")};
    q.cancelButton = 1;
    return q;
}

// How many rows the listed condition holds up to a BuchNr, and the highest
// BuchNr among them (0 when none); nothing on a read error.
struct ListedSet {
    int count = 0;
    qint64 highest = 0;
};
// With upTo the count stops at that BuchNr, so postings stored later are left out. The aggregate
// always yields one row; on an empty set MAX is NULL and reads as 0.
std::optional<ListedSet> readListedSet(Database& year, const SqlFragment& where, std::optional<qint64> upTo)
{
    QVariantList binds = where.binds;
    QString sql = QStringLiteral("SELECT COUNT(*), MAX(BuchNr) FROM BUCHUNG WHERE ") + where.sql;
    if (upTo) {
        sql += QStringLiteral(" AND BuchNr <= ?");
        binds.append(*upTo);
    }
    ListedSet set;
    if (!year.forEachRow(sql, binds, [&](const QSqlQuery& q) {
            set.count = q.value(0).toInt();
            set.highest = q.value(1).toLongLong();
        }))
        return std::nullopt;
    return set;
}

} // namespace

Question transferOneQuestion()
{
    return transferQuestion(QStringLiteral("Diese Buchung aus dem Stapel"), QStringLiteral("an der Buchung mehr möglich!"));
}

Question transferAllQuestion()
{
    return transferQuestion(QStringLiteral("Alle Buchungen aus dem Stapel"),
                            QStringLiteral("an den Buchungen mehr möglich!"));
}

int transferToDialog(Database& year, const QList<PostingRecord>& shown, QString* error, bool* changedMeanwhile)
{
    if (changedMeanwhile)
        *changedMeanwhile = false;
    if (shown.isEmpty())
        return 0;
    Transaction t(year);
    if (!t.isActive()) {
        if (error)
            *error = year.lastError();
        return -1;
    }
    int changed = 0;
    for (const PostingRecord& p : shown) {
        QString readError;
        // An empty readError with no record means the posting is gone, which counts as a change; a
        // non-empty one is a read failure.
        const std::optional<PostingRecord> now = postingtable::read(year, p.buchNr, &readError);
        if (!readError.isEmpty()) {
            if (error)
                *error = readError;
            return -1;
        }
        // A deletion or any field difference refuses the whole transfer before commit, so the
        // setArt calls already made for earlier postings are never committed.
        if (!now || *now != p) {
            if (error)
                *error = postingChangedMeanwhile(p.buchNr);
            if (changedMeanwhile)
                *changedMeanwhile = true;
            return -1;
        }
        // Postings already shown as dialog postings are skipped and not counted: of three shown,
        // one with Art 1, the result is 2.
        if (p.art != 0)
            continue;
        if (!postingtable::setArt(year, p.buchNr, 1, error))
            return -1;
        ++changed;
    }
    if (!t.commit()) {
        if (error)
            *error = year.lastError();
        return -1;
    }
    return changed;
}

ListedTransfer transferListedToDialog(Database& year, PostingListFilter list, UserQuestions& ui)
{
    // Whatever the caller's filter showed, the transfer only considers batch postings of the
    // postings table.
    list.table = PostingListTable::Postings;
    list.art = 0;
    ListedTransfer out;
    const auto failed = [&]() {
        out.status = ListedTransfer::Status::Failed;
        out.error = year.lastError();
        return out;
    };
    // The list's condition as asked stays the condition of the transfer.
    const PostingListQuery q = postingListQuery(year, list);
    // Read before the question and outside any transaction, so no write lock is held while the
    // user answers.
    const std::optional<ListedSet> asked = readListedSet(year, q.where, std::nullopt);
    if (!asked)
        return failed();
    if (ui.ask(transferAllQuestion()) != 0) {
        out.status = ListedTransfer::Status::Declined;
        return out;
    }
    Transaction t(year);
    if (!t.isActive())
        return failed();
    // Example: asked counts 5 with highest BuchNr 120; a posting stored meanwhile as 121 is not
    // counted, so 5 still match and 121 stays in the batch; if one of the five was deleted, 4
    // match and nothing is transferred.
    const std::optional<ListedSet> still = readListedSet(year, q.where, asked->highest);
    if (!still)
        return failed();
    if (still->count != asked->count) {
        out.status = ListedTransfer::Status::ChangedMeanwhile;
        out.error = kBatchChangedMeanwhile;
        return out;
    }
    QString error;
    QVariantList binds = q.where.binds;
    binds.append(asked->highest);
    const int changed =
        postingtable::finalizeBatchPostings(year, q.where.sql + QStringLiteral(" AND BuchNr <= ?"), binds, &error);
    if (changed < 0 || !t.commit()) {
        failed();
        // The finalizing call's own message, when it gave one, replaces the database's last error.
        if (!error.isEmpty())
            out.error = error;
        return out;
    }
    out.status = ListedTransfer::Status::Transferred;
    out.count = changed;
    return out;
}

} // namespace kx
