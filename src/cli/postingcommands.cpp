/*
 * Commands that create, show, change, delete and reverse postings of the open year. Each one reads
 * its options, rejects unused ones, and only then opens the current year and the year's database.
 * post, posting change and reverse then load the posting settings, fill a StoreRequest through
 * applyOptions and hand it to storeAndPrint. Deletion goes to PostingEngine::remove instead. Each
 * failure returns the exit code that c.fail gives.
 */
#include "context.h"
#include "entryoptions.h"
#include "postingfields.h"

#include "common/errorlist.h"
#include "posting/postingengine.h"
#include "posting/postingtable.h"
#include "posting/storerequests.h"

namespace kx::cli {

namespace {

int post(Context& c)
{
    // All entry options are read before rejectUnusedOptions, so any option no reader consumed
    // becomes a usage error.
    EntryOptions o;
    o.read(c);
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    int rc = Success;
    const auto settings = postingSettings(c, &rc);
    if (!settings)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    StoreRequest r;
    if (const int bad = applyOptions(c, year, o, r); bad != Success)
        return bad;
    return storeAndPrint(c, year, *settings, r);
}

// Reads the posting whose BuchNr is word. Text that is not a number, or is 0 or negative, is a
// usage error. A missing posting with no error text is Refused, and a read error is DataError.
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
    // Exactly three words, "posting SUB N", are required.
    if (w.size() != 3 || !(sub == QLatin1String("show") || sub == QLatin1String("change") || sub == QLatin1String("delete")))
        return c.fail(Usage, QStringLiteral("posting erwartet \"show N\", \"change N\" oder \"delete N\"."));
    EntryOptions o;
    // Only change reads entry options, so for show and delete any option is left unused and
    // rejected on the next line.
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
    // Settings are loaded only after the posting is found, and show returns before needing them.
    const auto settings = postingSettings(c, &rc);
    if (!settings)
        return rc;
    if (sub == QLatin1String("change")) {
        // The request starts from the stored posting, and the given options are then applied over
        // it.
        StoreRequest r = changeRequestOf(*stored);
        if (const int bad = applyOptions(c, year, o, r); bad != Success)
            return bad;
        return storeAndPrint(c, year, *settings, r);
    }
    ErrorList hints;
    PostingHooks hooks;
    PostingEngine engine(year, *settings, c.ui(), hooks, c.clock(), hints);
    const DeleteResult d = engine.remove(stored->buchNr);
    // The engine's hints are shown whatever the outcome of the delete.
    c.ui().showHints(hints);
    switch (d.status) {
    case DeleteStatus::Deleted:
        return Success;
    case DeleteStatus::Cancelled:
    case DeleteStatus::Refused:
        // Cancelled and Refused both give the Refused exit code with the same message.
        return c.fail(Refused, QStringLiteral("Die Buchung wurde nicht gelöscht."));
    case DeleteStatus::Failed:
        break;
    }
    // Only Failed falls through here, so d.error is reported as a data error.
    return c.fail(DataError, d.error);
}

// reverse N: the reversal of a dialog posting, through the normal store.
int reverse(Context& c)
{
    const QStringList& w = c.line().words;
    if (w.size() != 2)
        return c.fail(Usage, QStringLiteral("reverse erwartet die BuchNr der Buchung, die storniert wird."));
    EntryOptions o;
    // reverse takes only --date and --vat-key; rejectUnusedOptions turns any other option into a
    // usage error.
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
    const auto settings = postingSettings(c, &rc);
    if (!settings)
        return rc;
    QString error;
    std::optional<StoreRequest> reversal = startReversal(year, c.state().withoutVat(), *stored, c.ui(), &error);
    if (!reversal)
        return error.isEmpty() ? c.fail(Refused, QStringLiteral("Die Buchung wurde nicht storniert."))
                               : c.fail(DataError, error);
    StoreRequest& r = *reversal;
    if (const int bad = applyOptions(c, year, o, r); bad != Success)
        return bad;
    return storeAndPrint(c, year, *settings, r);
}

} // namespace

int runPost(Context& c)
{
    // post takes no words after the command name, only options.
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
