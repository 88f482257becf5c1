/*
 * Manages template postings (Macrobuchungen) in the open year: it lists them, adds one line built
 * from the posting options, and applies one by number. Adding stores the line and reads it back by
 * its new number, so the output shows what the options produced. Applying stores a single posting
 * directly; a template with a group is stored through a PostingEngine as one split posting. The
 * runner reads only the options its subcommand uses, then rejects the rest and opens the year.
 */
#include "context.h"
#include "entryoptions.h"
#include "postingfields.h"

#include "common/errorlist.h"
#include "posting/postinglist.h"
#include "posting/templates.h"

namespace kx::cli {

namespace {

// The options are applied to a StoreRequest first, reusing the posting option handling, and the
// result is copied into the template line.
int addTemplate(Context& c, Database& year, const EntryOptions& o, std::optional<QString> group)
{
    TemplateLine t;
    StoreRequest r;
    if (const int bad = applyOptions(c, year, o, r); bad != Success)
        return bad;
    t.line = r.posting;
    // The range option is stored as the line's buchungsnummer. Without it, the field is an empty
    // string.
    t.line.buchungsnummer = o.range.value_or(QString());
    if (group) {
        const auto g = parseInteger(*group);
        // A value that is not a number, or is negative, fails. 0 is accepted.
        if (!g || *g < 0)
            return c.fail(Usage, QStringLiteral("--group erwartet eine Splittnummer: ") + *group);
        t.line.splittnummer = *g;
    }
    // This check runs after applyOptions, so a tax-mode entry is refused only once the options
    // have parsed.
    if (r.inputs.mode == EntryMode::Tax)
        return c.fail(Usage, QStringLiteral("Macrobuchungen kennen nur gross und net."));
    t.mode = r.inputs.mode;
    t.entryCurrency = r.inputs.entryCurrency;
    t.amountText = r.inputs.amountText;
    // The VAT key is kept only when o.vatKey or o.vatIndex is set. Otherwise it is stored as 0.
    t.vatKey = o.vatKey || o.vatIndex ? r.inputs.vatKey : 0;
    QString error;
    qint64 nr = 0;
    // On Stored, nr holds the new line's number for the read-back. Beep is the missing account and
    // text case named in its message. Failed falls through to DataError.
    switch (storeTemplateLine(year, t, 0, c.clock().today(), &error, &nr)) {
    case TemplateStore::Stored: {
        // The stored line with the fields template list shows: what the
        // options made of the amount, key and range is visible at once.
        const auto stored = readTemplateLine(year, nr, &error);
        if (!stored)
            return c.fail(DataError, error.isEmpty() ? QStringLiteral("Die Macrobuchung %1 wurde nicht gefunden.").arg(nr)
                                                     : error);
        c.out().record(postingFields(*stored));
        return Success;
    }
    case TemplateStore::Beep:
        return c.fail(Refused, QStringLiteral("Eine Macrobuchung braucht ein Konto oder einen Buchungstext."));
    case TemplateStore::Refused:
        return c.fail(Refused, error);
    case TemplateStore::Failed:
        break;
    }
    return c.fail(DataError, error);
}

int applyTemplateCommand(Context& c, Database& year, qint64 nr, const std::optional<QString>& date, int area)
{
    int rc = Success;
    const auto settings = postingSettings(c, &rc);
    if (!settings)
        return rc;
    QString error;
    // The template is applied in Gross mode. The area is 1 for --kind dialog and 0 otherwise, as
    // chosen by runTemplate.
    auto app = applyTemplate(year, nr, EntryMode::Gross, area, &error);
    if (!app)
        return c.fail(DataError, error);
    // --date replaces the date text of every posting the template produced.
    if (date)
        for (StoreRequest& r : app->postings)
            r.inputs.dateText = *date;
    // Group 0 stores only the first request. QList::value(0) gives a default request if the list
    // is empty.
    if (app->group == 0)
        return storeAndPrint(c, year, *settings, app->postings.value(0));
    // Several lines: one split posting, all of it or nothing.
    ErrorList hints;
    PostingHooks hooks;
    PostingEngine engine(year, *settings, c.ui(), hooks, c.clock(), hints);
    const GroupStoreResult result = engine.storeGroup(app->postings);
    // Hints are shown whatever the store result, before any failure is reported.
    c.ui().showHints(hints);
    if (result.status != StoreStatus::Stored)
        return failedStore(c, result.status, result.error, QStringLiteral("Macrobuchung"));
    ListWriter out(c.out(), postingColumns());
    // Prints each stored posting of the group, in the order the engine returns them.
    for (const PostingRecord& p : result.postings)
        out.row(postingFields(p));
    out.finish();
    return Success;
}

} // namespace

// template list | add [post options] [--group G] | apply N [--date D] [--kind batch|dialog]
int runTemplate(Context& c)
{
    const QStringList& w = c.line().words;
    const QString sub = w.value(1);
    const bool list = sub == QLatin1String("list") && w.size() == 2;
    const bool add = sub == QLatin1String("add") && w.size() == 2;
    const bool apply = sub == QLatin1String("apply") && w.size() == 3;
    if (!list && !add && !apply)
        return c.fail(Usage, QStringLiteral("template erwartet \"list\", \"add\" oder \"apply N\"."));
    EntryOptions o;
    std::optional<QString> group, date, kind;
    if (add) {
        o.read(c);
        group = c.option(QStringLiteral("group"));
    }
    if (apply) {
        date = c.option(QStringLiteral("date"));
        kind = c.option(QStringLiteral("kind"));
    }
    // kind is read only for apply, so only apply can fail this check.
    if (kind && *kind != QLatin1String("batch") && *kind != QLatin1String("dialog"))
        return c.fail(Usage, QStringLiteral("--kind erwartet batch oder dialog: ") + *kind);
    // list and add get 0, so this check can only fail for apply, the one case where w[2] exists.
    const auto nr = apply ? parseInteger(w[2]) : std::optional<int>(0);
    if (!nr)
        return c.fail(Usage, QStringLiteral("Erwartet wird die Nummer einer Macrobuchung: ") + w[2]);
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    if (add)
        return addTemplate(c, year, o, group);
    if (apply)
        return applyTemplateCommand(c, year, *nr, date, kind && *kind == QLatin1String("dialog") ? 1 : 0);
    QString error;
    // The list prints every template line in the order listTemplateLines returns.
    const std::optional<QList<PostingRecord>> lines = listTemplateLines(year, &error);
    if (!lines)
        return c.fail(DataError, error);
    ListWriter out(c.out(), postingColumns());
    for (const PostingRecord& line : *lines)
        out.row(postingFields(line));
    out.finish();
    return Success;
}

} // namespace kx::cli
