#include "batchtransfer.h"

#include "postingengine.h"
#include "postingtable.h"

#include "store/database.h"

namespace kx {

namespace {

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

// Runs one UPDATE in its own transaction and returns the rows it changed.
int transfer(Database& year, const QString& condition, const QVariantList& binds, QString* error)
{
    Transaction t(year);
    const int changed = t.isActive() ? postingtable::finalizeBatchPostings(year, condition, binds, error) : -1;
    if (changed < 0 || !t.commit()) {
        if (error)
            *error = year.lastError();
        return -1;
    }
    return changed;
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
        const std::optional<PostingRecord> now = postingtable::read(year, p.buchNr, &readError);
        if (!readError.isEmpty()) {
            if (error)
                *error = readError;
            return -1;
        }
        if (!now || *now != p) {
            if (error)
                *error = postingChangedMeanwhile(p.buchNr);
            if (changedMeanwhile)
                *changedMeanwhile = true;
            return -1;
        }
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

int transferListedToDialog(Database& year, PostingListFilter list, QString* error)
{
    list.table = PostingListTable::Postings;
    list.art = 0;
    const PostingListQuery q = postingListQuery(year, list);
    return transfer(year, q.where.sql, q.where.binds, error);
}

} // namespace kx
