/*
 * Turns the entry-mask options of several commands into a stored posting. `read` collects each
 * option's raw text, and `applyOptions` checks those texts and writes them over the posting and
 * inputs of a `StoreRequest`. `postingSettings` reads the engine settings, and `storeAndPrint`
 * hands the request and those settings to a `PostingEngine` and prints the stored record.
 * `failedStore` turns a store that did not store into a message and an exit code. Each check in
 * `applyOptions` stops at the first bad option, so the request may be left partly filled when an
 * error code comes back.
 */
#include "entryoptions.h"

#include "postingfields.h"

#include "accounts/vatkeys.h"
#include "common/errorlist.h"
#include "posting/keypreselection.h"

namespace kx::cli {

// Looks up every entry field's option, each left unset when not given, so that `applyOptions` can
// tell an absent option (keep the stored value) from a given one, even a given empty one.
void EntryOptions::read(Context& c)
{
    {
        date = c.option(QStringLiteral("date"));
        debit = c.option(QStringLiteral("debit"));
        credit = c.option(QStringLiteral("credit"));
        amount = c.option(QStringLiteral("amount"));
        mode = c.option(QStringLiteral("mode"));
        vatKey = c.option(QStringLiteral("vat-key"));
        vatIndex = c.option(QStringLiteral("vat-index"));
        text = c.option(QStringLiteral("text"));
        doc = c.option(QStringLiteral("doc"));
        range = c.option(QStringLiteral("range"));
        kind = c.option(QStringLiteral("kind"));
        cost1 = c.option(QStringLiteral("cost1"));
        cost2 = c.option(QStringLiteral("cost2"));
        currency = c.option(QStringLiteral("currency"));
        opAmount = c.option(QStringLiteral("op-amount"));
    }
}

namespace {

std::optional<qint64> accountOption(Context& c, const std::optional<QString>& v, const char* name, int* rc)
{
    // An option given but blank clears the account to 0 rather than keeping the stored one; e.g.
    // `--debit ""` sets soll to 0.
    if (!v || v->trimmed().isEmpty())
        return qint64(0);
    const auto n = parseInteger(*v);
    // Non-numbers and negatives are refused with Usage, and the code goes back through `rc`; e.g.
    // `--credit -5` fails, while `--credit 0` is accepted.
    if (!n || *n < 0) {
        *rc = c.fail(Usage, QStringLiteral("--%1 erwartet eine Kontonummer: ").arg(QLatin1String(name)) + *v);
        return std::nullopt;
    }
    return qint64(*n);
}

} // namespace

std::optional<Amount> amountOption(Context& c, const QString& text, const char* name, int* rc)
{
    // The shape decides, then the tolerant reader reads it (beyond Amount's
    // range as its end, which the core refuses as too large).
    if (!parseAmount(text)) {
        *rc = c.fail(Usage, QStringLiteral("--%1 erwartet einen Betrag: ").arg(QLatin1String(name)) + text);
        return std::nullopt;
    }
    return Amount::fromText(text);
}

// Fills the request from the options over what it holds already (a stored
// posting for a change, an empty one for a new posting). Usage on bad input.
int applyOptions(Context& c, Database& year, const EntryOptions& o, StoreRequest& r)
{
    // Stays Success unless one of the helpers that report through a pointer fails; direct failures
    // return `c.fail`'s code instead.
    int rc = Success;
    PostingRecord& p = r.posting;
    if (o.debit) {
        const auto k = accountOption(c, o.debit, "debit", &rc);
        if (!k)
            return rc;
        p.soll = *k;
    }
    if (o.credit) {
        const auto k = accountOption(c, o.credit, "credit", &rc);
        if (!k)
            return rc;
        p.haben = *k;
    }
    // Only the text is kept once it parses as a valid date, so the request carries the date
    // exactly as typed.
    if (o.date) {
        if (!parseDate(*o.date).isValid())
            return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *o.date);
        r.inputs.dateText = *o.date;
    }
    if (o.amount) {
        // Text that is no amount is the caller's slip, as a bad date is.
        if (!parseAmount(*o.amount))
            return c.fail(Usage, QStringLiteral("--amount erwartet einen Betrag: ") + *o.amount);
        r.inputs.setTypedAmount(*o.amount);
    }
    if (o.mode) {
        // The position in this list is cast straight to `EntryMode`, so "net" becomes
        // `EntryMode(1)`; the list order must follow the enum's order.
        static const QStringList modes = {QStringLiteral("gross"), QStringLiteral("net"), QStringLiteral("tax")};
        const int m = int(modes.indexOf(*o.mode));
        if (m < 0)
            return c.fail(Usage, QStringLiteral("--mode erwartet gross, net oder tax: ") + *o.mode);
        r.inputs.mode = EntryMode(m);
    }
    // Both options at once are a Usage error before either one is looked at.
    if (o.vatKey && o.vatIndex)
        return c.fail(Usage, QStringLiteral("Geben Sie entweder --vat-key oder --vat-index an."));
    if (o.vatKey) {
        const auto n = parseInteger(*o.vatKey);
        // A non-number and a number with no stored key are both refused with Refused, not Usage.
        if (!n || !readVatKey(year, *n))
            return c.fail(Refused, QStringLiteral("Den Steuersatz %1 gibt es nicht.").arg(*o.vatKey));
        r.inputs.vatKey = *n;
    } else if (o.vatIndex) {
        // The row of the posting window's key list (keys in key order),
        // turned into the key's number here, as the window does.
        const auto n = parseInteger(*o.vatIndex);
        if (!n || *n < 0)
            return c.fail(Usage, QStringLiteral("--vat-index erwartet eine Listenposition: ") + *o.vatIndex);
        // E.g. `--vat-index 0` takes the first key of the key-ordered list; a row past its end
        // gives no key and is refused.
        const auto key = vatKeyAtRow(readVatKeys(year), *n);
        if (!key)
            return c.fail(Refused, QStringLiteral("Die Listenposition %1 gibt es in der Steuersatzliste nicht.").arg(*n));
        r.inputs.vatKey = *key;
    } else {
        // With neither option the key is always preselected anew from soll and haben as set above,
        // so the account steps must run before this one.
        r.inputs.vatKey = preselectedVatKey(year, c.state().withoutVat(), p.soll, p.haben);
    }
    if (o.text)
        p.buchungstext = *o.text;
    if (o.doc)
        p.buchungsnummer = *o.doc;
    if (o.range)
        r.inputs.rangeName = *o.range;
    if (o.kind) {
        if (*o.kind != QLatin1String("batch") && *o.kind != QLatin1String("dialog"))
            return c.fail(Usage, QStringLiteral("--kind erwartet batch oder dialog: ") + *o.kind);
        // "dialog" gives area 1 and "batch" area 0; without `--kind` the request's area stays as
        // it was.
        r.area = *o.kind == QLatin1String("dialog") ? 1 : 0;
    }
    if (o.cost1)
        p.kosten1 = *o.cost1;
    if (o.cost2)
        p.kosten2 = *o.cost2;
    if (o.currency) {
        const auto n = parseInteger(*o.currency);
        if (!n || *n < 0)
            return c.fail(Usage, QStringLiteral("--currency erwartet die Nummer einer Währung: ") + *o.currency);
        r.inputs.entryCurrency = *n;
    }
    if (o.opAmount) {
        // Goes through `amountOption`, so the failure code comes back through `rc`, like the
        // account steps.
        const auto item = amountOption(c, *o.opAmount, "op-amount", &rc);
        if (!item)
            return rc;
        r.inputs.openItemAmount = *item;
    }
    return Success;
}

// Stores the request through the engine and prints the stored record.
int storeAndPrint(Context& c, Database& year, const PostingSettings& settings, const StoreRequest& request)
{
    ErrorList hints;
    PostingHooks hooks;
    // A fresh engine per store, with empty hooks; hints the engine collects are shown even when
    // the store fails.
    PostingEngine engine(year, settings, c.ui(), hooks, c.clock(), hints);
    const StoreResult result = engine.store(request);
    c.ui().showHints(hints);
    if (result.status != StoreStatus::Stored)
        return failedStore(c, result.status, result.error, QStringLiteral("Buchung"));
    c.out().record(postingFields(result.posting));
    return Success;
}

int failedStore(Context& c, StoreStatus status, const QString& error, const QString& what)
{
    switch (status) {
    // Cancelled and Refused give the Refused exit code with a fixed message naming `what`; Failed
    // falls through to DataError with the engine's own error text.
    case StoreStatus::Cancelled:
        return c.fail(Refused, QStringLiteral("Die %1 wurde nicht gespeichert.").arg(what));
    case StoreStatus::Refused:
        return c.fail(Refused, QStringLiteral("Die %1 wurde abgelehnt und nicht gespeichert.").arg(what));
    case StoreStatus::Stored:
    case StoreStatus::Failed:
        break;
    }
    return c.fail(DataError, error);
}

std::optional<PostingSettings> postingSettings(Context& c, int* rc)
{
    QString error;
    // `rc` is written only on failure, so the caller must start it at Success.
    auto s = readPostingSettings(c.state(), &error);
    if (!s)
        *rc = c.fail(DataError, error);
    return s;
}


} // namespace kx::cli
