/*
 * Builds and stores the items of the open-item creation window, without its widgets.
 * startOpenItemWindow chooses between editing the posting's stored item, reporting a missing one
 * and building a new one with newOpenItem, which takes payment terms from paymentTermsFor.
 * storeNewOpenItem writes a new item inside the caller's transaction and links it to the posting,
 * and setCreatingPosting records the creating BuchNr afterwards. An edited item goes through
 * storeEditedOpenItem, which opens its own transaction.
 */
#include "openitemcreation.h"

#include "common/numbers.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QVariant>

namespace kx {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<PaymentTerms> paymentTermsFor(Database& db, const PostingRecord& posting, QString* error)
{
    setError(error, QString());
    // The first address filed under the account (index Konto); only the
    // terms are read, the posting check asks this for every invoice.
    for (qint64 account : {posting.soll, posting.haben}) {
        std::optional<PaymentTerms> terms;
        if (!db.forEachRow(QStringLiteral("SELECT Skonto1, Skonto2, Tage1, Tage2, Tage3 FROM ADRESSEN "
                                          "WHERE Kontonummer = ? ORDER BY KNummer"),
                           {account}, [&](const QSqlQuery& q) {
                               // Columns map in order: Skonto1, Skonto2, then the days to the
                               // first and the second discount deadline and to the net due date.
                               terms = PaymentTerms{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toInt(),
                                                    q.value(3).toInt(), q.value(4).toInt()};
                               return false;
                           })) {
            setError(error, db.lastError());
            return std::nullopt;
        }
        if (terms)
            return terms;
    }
    return std::nullopt;
}

OpenItem newOpenItem(const PostingRecord& posting, std::optional<Amount> amount, qint64 personalAccount,
                     const std::optional<PaymentTerms>& terms, const QDateTime& now)
{
    OpenItem i;
    i.belegnummer = posting.buchungsnummer;
    i.bezeichnung = posting.buchungstext;
    // An explicit amount wins over Brutto; either one is rounded to bookedDecimals before the item
    // keeps it.
    i.betrag = amount.value_or(posting.brutto).round(bookedDecimals);
    i.opDatum = posting.datum;
    // Without terms, all three deadlines fall on the posting date.
    i.termin1 = i.termin2 = i.termin3 = posting.datum;
    i.kontonummer = personalAccount;
    // The counter account is whichever side is not the personal account: with Soll 10010, Haben
    // 8400 and personal account 10010, Gegenkonto is 8400.
    i.gegenkonto = personalAccount == posting.soll ? posting.haben : posting.soll;
    i.dialognummer = posting.buchNr;
    i.mwstSatz = posting.mwst;
    i.iUpdate = now;
    if (terms) {
        i.skonto = terms->skonto1;
        i.skonto2 = terms->skonto2;
        // Deadlines are day offsets from the posting date: tage1 = 14 puts Termin1 fourteen days
        // after Datum.
        i.termin1 = posting.datum.addDays(terms->tage1);
        i.termin2 = posting.datum.addDays(terms->tage2);
        i.termin3 = posting.datum.addDays(terms->tage3);
    }
    // Leaves Offen equal to Betrag and Bezahlt at 0, so with SkontoBe still 0 the new item is
    // balanced.
    prepareForStore(i);
    return i;
}

std::optional<OpenItemWindowStart> startOpenItemWindow(Database& db, OpenItemWindowMode mode,
                                                       const PostingRecord& posting, std::optional<Amount> amount,
                                                       qint64 personalAccount, const QDateTime& now, QString* error)
{
    OpenItemWindowStart start;
    // A stored link is followed in either mode; when Offen is 0, only Edit mode enters here, and
    // only to report Missing.
    if (posting.offen > 0 || mode == OpenItemWindowMode::Edit) {
        QString readError;
        std::optional<OpenItem> stored =
            posting.offen > 0 ? openitemtable::read(db, posting.offen, &readError) : std::nullopt;
        if (!readError.isEmpty()) {
            setError(error, readError);
            return std::nullopt;
        }
        // A linked item turns even Create mode into Edit; a settled item opens read-only with
        // kOpenItemAlreadyClosed.
        if (stored) {
            start.state = OpenItemWindowStart::State::Edit;
            start.item = *stored;
            start.readOnly = stored->isSettled();
            if (start.readOnly)
                start.notice = kOpenItemAlreadyClosed;
            return start;
        }
        // In Create mode, a link to a vanished item falls through, and a new item is built
        // instead.
        if (mode == OpenItemWindowMode::Edit) {
            start.state = OpenItemWindowStart::State::Missing;
            start.notice = kOpenItemMissing;
            return start;
        }
    }
    QString termsError;
    const std::optional<PaymentTerms> terms = paymentTermsFor(db, posting, &termsError);
    if (!termsError.isEmpty()) {
        setError(error, termsError);
        return std::nullopt;
    }
    start.item = newOpenItem(posting, amount, personalAccount, terms, now);
    return start;
}

void prepareForStore(OpenItem& item)
{
    item.betrag = item.betrag.round(bookedDecimals);
    // Drops whatever Bezahlt the item carried; storeEditedOpenItem computes Offen itself and does
    // not call this.
    item.bezahlt = Amount();
    item.offen = item.betrag;
}

bool storeNewOpenItem(Database& db, OpenItem& item, PostingRecord& posting, const QDateTime& now, QString* error)
{
    prepareForStore(item);
    // The stored row starts open, with Auftrag empty and both KFM fields 0, whatever the window
    // held.
    item.auftrag.clear();
    item.kfmTrans = 0;
    item.kfmAbgeschlossen = 0;
    item.abgeschlossen = 0;
    item.iUpdate = now;
    if (!openitemtable::insert(db, item, error))
        return false;
    // Only the in-memory posting is linked here; writing the posting is left to the caller.
    posting.offen = item.nummer;
    posting.opAbgeschlossen = 0;
    return true;
}

bool storeEditedOpenItem(Database& db, OpenItem& item, const QDateTime& now, QString* error)
{
    // Read and written under one write lock: a payment stored meanwhile on
    // another workstation is not overwritten with the window's old figures.
    Transaction t(db);
    if (!t.isActive()) {
        setError(error, db.lastError());
        return false;
    }
    QString readError;
    // Read inside the transaction, so the figures below are the current stored ones rather than
    // the window's.
    std::optional<OpenItem> stored = openitemtable::read(db, item.nummer, &readError);
    if (!stored) {
        // No row and an empty read error mean the item was deleted meanwhile.
        setError(error, readError.isEmpty() ? kOpenItemMissing : readError);
        return false;
    }
    if (stored->isSettled()) {
        setError(error, kOpenItemAlreadyClosed);
        return false;
    }
    // Only what the window edits; the rest stays as stored.
    stored->bezeichnung = item.bezeichnung;
    stored->betrag = item.betrag;
    stored->skonto = item.skonto;
    stored->skonto2 = item.skonto2;
    stored->termin1 = item.termin1;
    stored->termin2 = item.termin2;
    stored->termin3 = item.termin3;
    stored->bemerkung = item.bemerkung;
    // A changed amount keeps the payments and discounts booked on the item:
    // resetting Bezahlt would lose them.
    stored->betrag = stored->betrag.round(bookedDecimals);
    // Offen is derived, not taken from the window: raising Betrag from 100 to 120 with Bezahlt 30
    // and SkontoBe 2 gives Offen 88, which keeps balanced() true.
    stored->offen = stored->betrag - stored->bezahlt - stored->skontoBe;
    stored->iUpdate = now;
    if (!openitemtable::update(db, *stored, error))
        return false;
    if (!t.commit()) {
        setError(error, db.lastError());
        return false;
    }
    // The caller's copy is replaced only after the commit, so it then shows the stored payments
    // along with the edited fields.
    item = *stored;
    return true;
}

bool setCreatingPosting(Database& db, qint64 nummer, qint64 buchNr, QString* error)
{
    // Only Dialognummer changes; creatingPosting() still prefers a Stapelnummer of 1 or more over
    // it.
    if (!db.execDirect(QStringLiteral("UPDATE OP SET Dialognummer = ? WHERE Nummer = ?"), {buchNr, nummer})) {
        setError(error, db.lastError());
        return false;
    }
    // With no changed row the item is gone, which is reported as kOpenItemMissing.
    if (db.changes() != 1) {
        setError(error, kOpenItemMissing);
        return false;
    }
    return true;
}

} // namespace kx
