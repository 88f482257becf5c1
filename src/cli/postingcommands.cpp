#include "context.h"
#include "postingfields.h"

#include "common/errorlist.h"
#include "posting/keypreselection.h"
#include "posting/postingengine.h"
#include "posting/postingtable.h"
#include "posting/storerequests.h"
#include "store/database.h"

namespace kx::cli {

namespace {

// The options of post and posting change, as the entry mask's fields.
struct EntryOptions {
    std::optional<QString> date, debit, credit, amount, mode, vatKey, vatIndex, text, doc, range, kind, cost1, cost2,
        currency, opAmount;

    void read(Context& c)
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
};

std::optional<qint64> accountOption(Context& c, const std::optional<QString>& v, const char* name, int* rc)
{
    if (!v || v->trimmed().isEmpty())
        return qint64(0);
    const auto n = parseInteger(*v);
    if (!n || *n < 0) {
        *rc = c.fail(Usage, QStringLiteral("--%1 erwartet eine Kontonummer: ").arg(QLatin1String(name)) + *v);
        return std::nullopt;
    }
    return qint64(*n);
}

// Fills the request from the options over what it holds already (a stored
// posting for a change, an empty one for a new posting). Usage on bad input.
int applyOptions(Context& c, Database& year, const EntryOptions& o, StoreRequest& r)
{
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
    if (o.date) {
        if (!parseDate(*o.date).isValid())
            return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *o.date);
        r.inputs.dateText = *o.date;
    }
    if (o.amount)
        r.inputs.amountText = *o.amount;
    if (o.mode) {
        static const QStringList modes = {QStringLiteral("gross"), QStringLiteral("net"), QStringLiteral("tax")};
        const int m = int(modes.indexOf(*o.mode));
        if (m < 0)
            return c.fail(Usage, QStringLiteral("--mode erwartet gross, net oder tax: ") + *o.mode);
        r.inputs.mode = EntryMode(m);
    }
    if (o.vatKey && o.vatIndex)
        return c.fail(Usage, QStringLiteral("Geben Sie entweder --vat-key oder --vat-index an."));
    if (o.vatKey) {
        const auto n = parseInteger(*o.vatKey);
        const auto index = n ? listIndexOfKey(year, *n) : std::nullopt;
        if (!index)
            return c.fail(Refused, QStringLiteral("Den Steuersatz %1 gibt es nicht.").arg(*o.vatKey));
        r.inputs.vatIndex = *index;
    } else if (o.vatIndex) {
        const auto n = parseInteger(*o.vatIndex);
        if (!n || *n < 0)
            return c.fail(Usage, QStringLiteral("--vat-index erwartet eine Listenposition: ") + *o.vatIndex);
        r.inputs.vatIndex = *n;
    } else {
        r.inputs.vatIndex = preselectedVatIndex(year, c.state().AktUstArt == 2, p.soll, p.haben);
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
    if (o.opAmount)
        r.inputs.openItemAmountText = *o.opAmount;
    return Success;
}

// Stores the request through the engine and prints the stored record.
int storeAndPrint(Context& c, Database& year, const PostingSettings& settings, const StoreRequest& request)
{
    ErrorList hints;
    PostingHooks hooks;
    PostingEngine engine(year, settings, c.ui(), hooks, c.clock(), hints);
    const StoreResult result = engine.store(request);
    c.ui().showHints(hints);
    switch (result.status) {
    case StoreStatus::Stored:
        c.out().record(postingFields(result.posting));
        return Success;
    case StoreStatus::Cancelled:
        return c.fail(Refused, QStringLiteral("Die Buchung wurde nicht gespeichert."));
    case StoreStatus::Refused:
        return c.fail(Refused, QStringLiteral("Die Buchung wurde abgelehnt und nicht gespeichert."));
    case StoreStatus::Failed:
        break;
    }
    return c.fail(DataError, result.error);
}

std::optional<PostingSettings> settingsOf(Context& c, int* rc)
{
    QString error;
    auto s = readPostingSettings(c.state(), &error);
    if (!s)
        *rc = c.fail(DataError, error);
    return s;
}

int post(Context& c)
{
    EntryOptions o;
    o.read(c);
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    int rc = Success;
    const auto settings = settingsOf(c, &rc);
    if (!settings)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    StoreRequest r;
    if (const int bad = applyOptions(c, year, o, r); bad != Success)
        return bad;
    return storeAndPrint(c, year, *settings, r);
}

std::optional<PostingRecord> storedPosting(Context& c, Database& year, const QString& word, int* rc)
{
    const auto n = parseInteger(word);
    if (!n || *n <= 0) {
        *rc = c.fail(Usage, QStringLiteral("Erwartet wird die BuchNr einer Buchung: ") + word);
        return std::nullopt;
    }
    QString error;
    auto p = postingtable::read(year, *n, &error);
    if (!p)
        *rc = error.isEmpty() ? c.fail(Refused, QStringLiteral("Die Buchung %1 gibt es nicht.").arg(*n))
                              : c.fail(DataError, error);
    return p;
}

// posting show|change|delete N
int posting(Context& c)
{
    const QStringList& w = c.line().words;
    const QString sub = w.value(1);
    if (w.size() != 3 || !(sub == QLatin1String("show") || sub == QLatin1String("change") || sub == QLatin1String("delete")))
        return c.fail(Usage, QStringLiteral("posting erwartet \"show N\", \"change N\" oder \"delete N\"."));
    EntryOptions o;
    if (sub == QLatin1String("change"))
        o.read(c);
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    int rc = Success;
    const auto stored = storedPosting(c, year, w[2], &rc);
    if (!stored)
        return rc;
    if (sub == QLatin1String("show")) {
        c.out().record(postingFields(*stored));
        return Success;
    }
    const auto settings = settingsOf(c, &rc);
    if (!settings)
        return rc;
    if (sub == QLatin1String("change")) {
        StoreRequest r = changeRequestOf(year, *stored);
        if (const int bad = applyOptions(c, year, o, r); bad != Success)
            return bad;
        return storeAndPrint(c, year, *settings, r);
    }
    ErrorList hints;
    PostingHooks hooks;
    PostingEngine engine(year, *settings, c.ui(), hooks, c.clock(), hints);
    const DeleteResult d = engine.remove(stored->buchNr);
    c.ui().showHints(hints);
    switch (d.status) {
    case DeleteStatus::Deleted:
        return Success;
    case DeleteStatus::Cancelled:
    case DeleteStatus::Refused:
        return c.fail(Refused, QStringLiteral("Die Buchung wurde nicht gelöscht."));
    case DeleteStatus::Failed:
        break;
    }
    return c.fail(DataError, d.error);
}

// reverse N: the reversal of a dialog posting, through the normal store.
int reverse(Context& c)
{
    const QStringList& w = c.line().words;
    if (w.size() != 2)
        return c.fail(Usage, QStringLiteral("reverse erwartet die BuchNr der Buchung, die storniert wird."));
    EntryOptions o;
    o.date = c.option(QStringLiteral("date"));
    o.vatKey = c.option(QStringLiteral("vat-key"));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    int rc = Success;
    const auto stored = storedPosting(c, year, w[1], &rc);
    if (!stored)
        return rc;
    const auto settings = settingsOf(c, &rc);
    if (!settings)
        return rc;
    StoreRequest r = reversalRequest(*stored);
    r.inputs.vatIndex = preselectedVatIndex(year, c.state().AktUstArt == 2, r.posting.soll, r.posting.haben);
    if (const int bad = applyOptions(c, year, o, r); bad != Success)
        return bad;
    return storeAndPrint(c, year, *settings, r);
}

} // namespace

int runPost(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("post erwartet nur Optionen (--debit, --credit, --amount, ...)."));
    return post(c);
}

int runPosting(Context& c)
{
    return posting(c);
}

int runReverse(Context& c)
{
    return reverse(c);
}

} // namespace kx::cli
