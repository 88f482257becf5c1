/*
 * Writes, deletes and applies booking templates in MACRO. storeTemplateLine checks a line's
 * accounts, text and amount, derives the gross of a net amount, and inserts or updates the row
 * inside one transaction. deleteTemplateLine removes a row in its own transaction. applyTemplate
 * reads the picked row and, for a multi-line template, every row with the same Splittnummer in
 * BuchNr order. It then turns each row into a store request for the posting window and issues no
 * write statement of its own.
 */
#include "templates.h"

#include "documentnumbers.h"
#include "postingtable.h"

#include "accounts/vatkeys.h"
#include "store/database.h"

#include <QSqlQuery>

namespace kx {

namespace {

// MACRO has the columns of BUCHUNG; its rows are read and written with the
// same field list.
std::optional<PostingRecord> readTemplate(Database& year, qint64 nr, QString* error)
{
    std::optional<PostingRecord> found;
    const bool ok = year.forEachRow(QStringLiteral("SELECT ") + postingtable::kColumns
                                        + QStringLiteral(" FROM MACRO WHERE BuchNr = ?"),
                                    {nr}, [&](const QSqlQuery& q) {
                                        // Returning false stops after the first row; found stays
                                        // empty when no row has that BuchNr.
                                        found = postingtable::fromRow(q);
                                        return false;
                                    });
    // A template that is simply absent leaves *error untouched, which lets applyTemplate tell "not
    // there" apart from a read error.
    if (!ok && error)
        *error = year.lastError();
    return found;
}

QVariant orNull(qint64 v)
{
    // Zero becomes NULL, so an unset account, currency or group leaves its column empty.
    return v ? QVariant(v) : QVariant();
}

} // namespace

TemplateStore storeTemplateLine(Database& year, const TemplateLine& t, qint64 macroNr, const QDate& today,
                                QString* error, qint64* storedNr)
{
    const PostingRecord& l = t.line;
    // A line with neither account nor text is rejected before anything is read or written.
    if (l.soll == 0 && l.haben == 0 && l.buchungstext.trimmed().isEmpty())
        return TemplateStore::Beep;
    const std::optional<VatKey> key = readVatKey(year, t.vatKey);
    const Amount amount = Amount::fromText(t.amountText);
    const auto refuseAmount = [error] {
        if (error)
            *error = kAmountLimitMessage;
        return TemplateStore::Refused;
    };
    // The limit is checked on the typed amount here and again on the derived gross below, because
    // the gross of a net amount can exceed it when the net amount does not.
    if (exceedsBookedLimit(amount))
        return refuseAmount();
    Amount brutto = amount;
    Amount netto;
    if (t.mode == EntryMode::Net) {
        // Without a key the rate is 0; a key's rate is taken on today's date under the accrual
        // method.
        const double r = key ? key->rateOn(today, TaxationMethod::Accrual) : 0;
        brutto = derivedAmount(EntryMode::Net, ExactValue::of(amount), r, key && key->fromGross).toAmount();
        netto = amount;
    }
    if (exceedsBookedLimit(brutto))
        return refuseAmount();
    // The order of these values matches both column lists below; Art is written as 0, and the
    // UPDATE appends macroNr as its last parameter.
    const QVariantList values = {l.buchungsnummer.isEmpty() ? QVariant() : QVariant(l.buchungsnummer),
                                 orNull(l.soll),
                                 orNull(l.haben),
                                 l.buchungstext,
                                 l.kosten1.isEmpty() ? QVariant() : QVariant(l.kosten1),
                                 l.kosten2.isEmpty() ? QVariant() : QVariant(l.kosten2),
                                 brutto.toDouble(),
                                 netto.toDouble(),
                                 key ? QVariant(key->number) : QVariant(),
                                 orNull(t.entryCurrency),
                                 orNull(l.splittnummer),
                                 0};
    Transaction tr(year);
    bool ok = tr.isActive();
    if (ok && macroNr > 0) {
        ok = year.exec(QStringLiteral("UPDATE MACRO SET Buchungsnummer = ?, Soll = ?, Haben = ?, Buchungstext = ?, "
                                      "Kosten1 = ?, Kosten2 = ?, Brutto = ?, Netto = ?, MwSt = ?, Geld = ?, "
                                      "Splittnummer = ?, Art = ? WHERE BuchNr = ?"),
                       values + QVariantList{macroNr});
    } else if (ok) {
        ok = year.exec(QStringLiteral("INSERT INTO MACRO (Buchungsnummer, Soll, Haben, Buchungstext, Kosten1, Kosten2, "
                                      "Brutto, Netto, MwSt, Geld, Splittnummer, Art) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       values);
        // last_insert_rowid is read inside the same transaction, giving the new row's BuchNr; it
        // stays 0 after a failed insert.
        macroNr = ok ? year.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong() : 0;
    }
    // A failed statement skips the commit and reports the database error; storedNr is set only
    // after a successful commit.
    if (!ok || !tr.commit()) {
        if (error)
            *error = year.lastError();
        return TemplateStore::Failed;
    }
    if (storedNr)
        *storedNr = macroNr;
    return TemplateStore::Stored;
}

bool deleteTemplateLine(Database& year, qint64 macroNr, QString* error)
{
    Transaction tr(year);
    if (!tr.isActive() || !year.exec(QStringLiteral("DELETE FROM MACRO WHERE BuchNr = ?"), {macroNr}) || !tr.commit()) {
        if (error)
            *error = year.lastError();
        return false;
    }
    return true;
}

std::optional<TemplateApplication> applyTemplate(Database& year, qint64 macroNr, EntryMode windowMode, int area,
                                                 QString* error)
{
    const std::optional<PostingRecord> picked = readTemplate(year, macroNr, error);
    if (!picked) {
        // The read found no row and set no error, so the message names the missing template
        // number.
        if (error && error->isEmpty())
            *error = QStringLiteral("Die Macrobuchung %1 gibt es nicht.").arg(macroNr);
        return std::nullopt;
    }
    TemplateApplication app;
    QList<PostingRecord> lines = {*picked};
    if (picked->splittnummer > 0) {
        // A non-positive number means drawing failed; the request list is not built.
        app.group = nextGroupNumber(year, error);
        if (app.group <= 0)
            return std::nullopt;
        lines.clear();
        // The group is read again with all its lines, the picked one included, so a template
        // applied through any of its lines gives the same postings in BuchNr order.
        if (!year.forEachRow(QStringLiteral("SELECT ") + postingtable::kColumns
                                 + QStringLiteral(" FROM MACRO WHERE Splittnummer = ? ORDER BY BuchNr"),
                             {picked->splittnummer},
                             [&](const QSqlQuery& q) { lines.append(postingtable::fromRow(q)); })) {
            if (error)
                *error = year.lastError();
            return std::nullopt;
        }
    }
    for (const PostingRecord& line : lines) {
        StoreRequest r;
        r.posting = line;
        // Clearing BuchNr, the number and Art makes each request a new posting; the template's
        // Buchungsnummer is passed on below as the number range to draw from.
        r.posting.buchNr = 0;
        r.posting.splittnummer = app.group;
        r.posting.buchungsnummer.clear();
        r.posting.art = 0;
        r.area = area;
        r.newGroup = app.group != 0;
        r.inputs.rangeName = line.buchungsnummer;
        r.inputs.entryCurrency = int(line.geld);
        r.inputs.mode = windowMode;
        // The amount follows the window's mode. A gross template keeps Netto 0, so in a net window
        // it shows 0.00.
        const Amount shown = windowMode == EntryMode::Net ? line.netto : line.brutto;
        r.inputs.setAmount(fixedDecimalsAmount(shown, 2));
        r.inputs.vatKey = line.mwst.value_or(0);
        // A single line goes to the entry mask by way of the post action; group lines are stored
        // together.
        r.viaPostAction = app.group == 0;
        app.postings.append(r);
    }
    return app;
}

} // namespace kx
