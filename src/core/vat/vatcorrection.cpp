/*
 * Builds the "Korrektur" warning for a posting whose tax could not be evaluated, recognises that
 * warning again, and serves the correction window that answers it. vatCorrectionRows reads the
 * postings around the named row in two rowid-ordered queries and joins them into one list.
 * correctPostingTaxAccount refuses a posting with two tax accounts or with an unknown account,
 * then rewrites the row through PostingWriter inside one transaction. The two *OfYear functions do
 * the same work on a Database they open on the year directory and keep only for that one call.
 */
#include "vatcorrection.h"

#include "common/errorlist.h"
#include "posting/postingtable.h"
#include "posting/postingwriter.h"
#include "store/database.h"

#include <QSqlQuery>
#include <algorithm>

namespace kx {

namespace {

const QString kCaption = QStringLiteral("Korrektur");
const QString kOnlyOneSide = QStringLiteral("Aber nur UST-SOLL oder UST-HABEN, auf keinen Fall beides!!");

} // namespace

Question vatCorrectionQuestion(qint64 buchungsnummer, qint64 row)
{
    Question q;
    q.kind = Question::Kind::Warning;
    q.caption = kCaption;
    q.text = QStringLiteral("MwSt konnte nicht ausgewertet werden BuNr:") + QString::number(buchungsnummer) +
             QStringLiteral("\nGeben Sie bitte das Steuerkonto in den Feldern UST-SOLL oder UST-HABEN ein.\n") +
             kOnlyOneSide;
    q.buttons = {QStringLiteral("&weiter"), QStringLiteral("&Abbruch")};
    q.defaultButton = 0;
    q.cancelButton = 1;
    q.subject = row;
    return q;
}

std::optional<qint64> vatCorrectionRowOf(const Question& q)
{
    // The question is recognised only by its caption, a positive row in `subject` and exactly two
    // buttons, so a question built with row 0 yields nothing.
    if (q.caption != kCaption || q.subject <= 0 || q.buttons.size() != 2)
        return std::nullopt;
    return q.subject;
}

std::optional<QList<VatCorrectionRow>> vatCorrectionRows(Database& year, const std::optional<DateRange>& range,
                                                         qint64 row, int neighbours, QString* error)
{
    QString where;
    QVariantList binds;
    // The date binds come after the rowid bind, which matches the placeholder order "rowid < ?" /
    // "rowid >= ?" followed by " AND Datum BETWEEN ? AND ?".
    if (range) {
        where = QStringLiteral(" AND Datum BETWEEN ? AND ?");
        binds = {range->first.toString(Qt::ISODate), range->last.toString(Qt::ISODate)};
    }
    const QString columns = QStringLiteral("SELECT rowid, Datum, Buchungsnummer, Buchungstext, Soll, Haben, Brutto, "
                                           "Netto, USTBetrag, USTSollKonto, USTHabenKonto FROM BUCHUNG ");
    const auto amount = [](const QVariant& v) { return v.isNull() ? Amount() : Amount::fromDouble(v.toDouble()); };
    QList<VatCorrectionRow> before, after;
    // collect(list) returns a row callback that appends to that list; it holds `into` and `amount`
    // by reference, so both must outlive the two reads below, which they do.
    const auto collect = [&amount](QList<VatCorrectionRow>& into) {
        return [&into, &amount](const QSqlQuery& q) {
            VatCorrectionRow r;
            r.row = q.value(0).toLongLong();
            // Only the first ten characters are parsed, so a stored value with a time after the
            // date still reads as its ISO date.
            r.datum = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
            r.buchungsnummer = q.value(2).toString();
            r.buchungstext = q.value(3).toString();
            r.soll = q.value(4).toLongLong();
            r.haben = q.value(5).toLongLong();
            r.brutto = amount(q.value(6));
            r.netto = amount(q.value(7));
            r.ustBetrag = amount(q.value(8));
            r.ustSollKonto = q.value(9).toLongLong();
            r.ustHabenKonto = q.value(10).toLongLong();
            into.append(r);
            return true;
        };
    };
    // The first query walks backwards from the row so that LIMIT keeps the nearest earlier
    // postings; the second starts at the row itself and takes one extra for it. For row 100 and
    // neighbours 5 this reads 99..95 and then 100..105. If the first read fails, && skips the
    // second.
    const bool read = year.forEachRow(columns + QStringLiteral("WHERE rowid < ?") + where +
                                          QStringLiteral(" ORDER BY rowid DESC LIMIT %1").arg(neighbours),
                                      QVariantList{row} + binds, collect(before)) &&
                      year.forEachRow(columns + QStringLiteral("WHERE rowid >= ?") + where +
                                          QStringLiteral(" ORDER BY rowid LIMIT %1").arg(neighbours + 1),
                                      QVariantList{row} + binds, collect(after));
    if (!read) {
        *error = year.lastError();
        return std::nullopt;
    }
    // Turning 99..95 into 95..99 makes the joined list run in ascending rowid order: 95..99, then
    // 100..105.
    std::reverse(before.begin(), before.end());
    return before + after;
}

bool correctPostingTaxAccount(Database& year, qint64 row, qint64 ustSollKonto, qint64 ustHabenKonto,
                              const CollectiveAccounts& collectives, QString* error)
{
    // The both-sides case is refused before any transaction or read.
    if (ustSollKonto != 0 && ustHabenKonto != 0) {
        *error = kOnlyOneSide;
        return false;
    }
    Transaction t(year);
    if (!t.isActive()) {
        *error = year.lastError();
        return false;
    }
    // A side given as 0 is skipped, which leaves that side empty; every non-zero account must
    // exist in KONTEN.
    for (const qint64 account : {ustSollKonto, ustHabenKonto}) {
        if (account == 0)
            continue;
        const QVariant found =
            year.scalar(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE Kontonummer = ?"), {account});
        // The failure is checked before the count is read, so a failed query is not reported as a
        // missing account.
        if (year.failed()) {
            *error = year.lastError();
            return false;
        }
        if (found.toLongLong() == 0) {
            *error = QStringLiteral("Das Konto %1 ist nicht angelegt.").arg(account);
            return false;
        }
    }
    // The posting row and the running balances of its tax accounts change
    // together: the writer takes the old effect out and adds the new one.
    const std::optional<PostingRecord> stored = postingtable::read(year, row, error);
    // The read may already have put a database text in *error; the generic "no longer present"
    // text is used only when it left none.
    if (!stored) {
        if (error->isEmpty())
            *error = QStringLiteral("Die Buchung ist nicht mehr vorhanden.");
        return false;
    }
    // The copy keeps every other field of the posting; only the two tax accounts differ from the
    // stored record.
    PostingRecord corrected = *stored;
    corrected.ustSollKonto = ustSollKonto;
    corrected.ustHabenKonto = ustHabenKonto;
    ErrorList findings;
    PostingWriter writer(year, collectives.receivables, collectives.payables, findings);
    if (!writer.update(*stored, corrected)) {
        *error = writer.error();
        return false;
    }
    if (!t.commit()) {
        *error = year.lastError();
        return false;
    }
    return true;
}

std::optional<QList<VatCorrectionRow>> vatCorrectionRowsOfYear(const QString& yearDir,
                                                               const std::optional<DateRange>& range, qint64 row,
                                                               int neighbours, QString* error)
{
    // This connection exists only for this call, so the window holds no connection while it waits
    // for the user.
    Database year(yearDir, Database::Mode::ExistingOnly);
    if (!year.isOpen()) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }
    return vatCorrectionRows(year, range, row, neighbours, error);
}

bool correctPostingTaxAccountOfYear(const QString& yearDir, qint64 row, qint64 ustSollKonto, qint64 ustHabenKonto,
                                    const CollectiveAccounts& collectives, QString* error)
{
    Database year(yearDir, Database::Mode::ExistingOnly);
    if (!year.isOpen()) {
        if (error)
            *error = year.lastError();
        return false;
    }
    return correctPostingTaxAccount(year, row, ustSollKonto, ustHabenKonto, collectives, error);
}

} // namespace kx
