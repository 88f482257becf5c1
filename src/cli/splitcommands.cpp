/*
 * Gives command-line access to split postings. The group is opened from the open year by its
 * number, and the usage text names 0 for a new group. A --total given on the line is set first,
 * and then the group is shown with its stored lines, closed, or extended by one line built from
 * the posting options and stored through storeAndPrint. The group's fields come from one function,
 * so the text record and the JSON object carry the same keys.
 */
#include "context.h"
#include "entryoptions.h"
#include "postingfields.h"

#include "common/errorlist.h"
#include "posting/splitgroup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace kx::cli {

namespace {

// A Debit fixed side is labelled Habensplitt and any other side Sollsplitt. The label names the
// side being split, which is the opposite of the fixed account.
Fields groupFields(const SplitGroup& g)
{
    return {{QStringLiteral("Splittnummer"), g.number()},
            {QStringLiteral("Gesamtbetrag"), amountValue(g.total())},
            {QStringLiteral("Restbetrag"), amountValue(g.remainder())},
            {QStringLiteral("AnzahlBuchungen"), g.lineCount()},
            {QStringLiteral("FestesKonto"),
             g.fixedSide() == FixedSide::Debit ? QStringLiteral("Habensplitt") : QStringLiteral("Sollsplitt")}};
}

void printGroup(Context& c, const SplitGroup& g)
{
    c.out().record(groupFields(g));
}

// The group and its stored lines, as the split window lists them: text
// prints the group's fields, then the lines as a table; JSON one object
// with the lines under "Zeilen".
void printGroupWithLines(Context& c, const SplitGroup& g)
{
    if (c.out().json()) {
        QJsonObject group;
        // The keys come from groupFields, as in text output, and the lines are nested under them
        // as an array.
        for (const auto& [name, value] : groupFields(g))
            group.insert(name, jsonValue(value));
        QJsonArray lines;
        for (const PostingRecord& line : g.lines()) {
            QJsonObject o;
            for (const auto& [name, value] : postingFields(line))
                o.insert(name, jsonValue(value));
            lines.append(o);
        }
        group.insert(QStringLiteral("Zeilen"), lines);
        printJson(group);
        return;
    }
    c.out().record(groupFields(g));
    // A blank line separates the group record from the lines table. It is flushed at once so that
    // it is written before the table.
    QTextStream(stdout) << "\n" << Qt::flush;
    ListWriter out(c.out(), postingColumns());
    for (const PostingRecord& line : g.lines())
        out.row(postingFields(line));
    out.finish();
}

} // namespace

// split show G | add G [--total T] [--side soll|haben] [post options] | close G [--total T]
int runSplit(Context& c)
{
    const QStringList& w = c.line().words;
    const QString sub = w.value(1);
    // All three subcommands need exactly three words, so show and close also require the group
    // number.
    if (w.size() != 3 || !(sub == QLatin1String("show") || sub == QLatin1String("add") || sub == QLatin1String("close")))
        return c.fail(Usage, QStringLiteral("split erwartet \"show G\", \"add G\" oder \"close G\" (G 0: neue Gruppe)."));
    const auto number = parseInteger(w[2]);
    if (!number || *number < 0)
        return c.fail(Usage, QStringLiteral("Erwartet wird eine Splittnummer: ") + w[2]);
    const auto total = c.option(QStringLiteral("total"));
    // --side is read only for add. Given with show or close, it stays unread and falls to
    // rejectUnusedOptions.
    const auto side = sub == QLatin1String("add") ? c.option(QStringLiteral("side")) : std::nullopt;
    EntryOptions o;
    // The posting options must be read before rejectUnusedOptions runs, and only add reads them.
    if (sub == QLatin1String("add"))
        o.read(c);
    if (side && *side != QLatin1String("soll") && *side != QLatin1String("haben"))
        return c.fail(Usage, QStringLiteral("--side erwartet soll (Sollkonto fest) oder haben (Habenkonto fest)."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    QString error;
    std::optional<SplitGroup> group = SplitGroup::open(year, *number, &error);
    if (!group)
        return c.fail(DataError, error);
    // The total is applied before the subcommand branches, so show and close also see a --total
    // given on the line.
    if (total)
        group->setTotal(Amount::fromText(*total));
    if (sub == QLatin1String("show")) {
        printGroupWithLines(c, *group);
        return Success;
    }
    if (sub == QLatin1String("close")) {
        if (!closeSplitGroup(year, *group, c.ui(), &error))
            return error.isEmpty() ? c.fail(Refused, QStringLiteral("Die Splittbuchung bleibt offen."))
                                   : c.fail(error == kSplitGroupChangedMeanwhile ? Refused : DataError, error);
        printGroup(c, *group);
        return Success;
    }
    int rc = Success;
    const auto settings = postingSettings(c, &rc);
    if (!settings)
        return rc;
    // The side changes only while the group still allows switching. Otherwise --side has no
    // effect.
    if (side && group->canSwitchSide())
        group->setFixedSide(*side == QLatin1String("soll") ? FixedSide::Debit : FixedSide::Credit);
    StoreRequest r;
    r.posting = group->newLine();
    // The new line's date is pre-filled as ISO date text, so applyOptions treats it as if it had
    // been typed. A null date leaves the date text empty.
    if (!r.posting.datum.isNull())
        r.inputs.dateText = r.posting.datum.toString(Qt::ISODate);
    if (const int bad = applyOptions(c, year, o, r); bad != Success)
        return bad;
    // The request is rebuilt by the group from the filled posting, its inputs and its area before
    // it is stored.
    const StoreRequest line = group->lineRequest(r.posting, r.inputs, r.area);
    if (const int stored = storeAndPrint(c, year, *settings, line); stored != Success)
        return stored;
    return Success;
}

} // namespace kx::cli
