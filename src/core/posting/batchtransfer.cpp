#include "batchtransfer.h"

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

int transferToDialog(Database& year, const QList<qint64>& numbers, QString* error)
{
    if (numbers.isEmpty())
        return 0;
    QStringList marks;
    QVariantList binds;
    for (qint64 n : numbers) {
        marks.append(QStringLiteral("?"));
        binds.append(n);
    }
    return transfer(year, QStringLiteral("BuchNr IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), binds,
                    error);
}

int transferListedToDialog(Database& year, PostingListFilter list, QString* error)
{
    list.table = PostingListTable::Postings;
    list.art = 0;
    const PostingListQuery q = postingListQuery(year, list);
    return transfer(year, q.where.sql, q.where.binds, error);
}

} // namespace kx
