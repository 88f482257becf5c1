/*
 * Implements the range command over the open year's document number ranges: list, add, set and
 * delete. runRange checks the words and then opens the year, read-only for list. Before any change
 * it makes sure the default range exists. It reads all ranges to find the one named by its
 * Zaehler, applies the options through readEdits, and passes the range to storeNumberRange or
 * deleteNumberRange. finish turns the RangeEdit result into an exit code and prints the stored
 * range.
 */
#include "context.h"

#include "posting/numberranges.h"

namespace kx::cli {

namespace {

// These names are both the keys fieldsOf gives and the list's header columns, in this order.
const QStringList kColumns = {QStringLiteral("Zaehler"), QStringLiteral("Beleg"), QStringLiteral("Nummer"),
                              QStringLiteral("DeAktiv")};

Fields fieldsOf(const NumberRange& r)
{
    return {{kColumns[0], r.zaehler}, {kColumns[1], r.beleg}, {kColumns[2], r.nummer}, {kColumns[3], r.deAktiv}};
}

// --nummer N and --aktiv 0|1 over what the range holds.
int readEdits(Context& c, NumberRange& r)
{
    if (const auto nummer = c.option(QStringLiteral("nummer"))) {
        const auto n = parseInteger(*nummer);
        // Nummer is the last number already given out, so 0 is allowed and negative values are
        // rejected.
        if (!n || *n < 0)
            return c.fail(Usage, QStringLiteral("--nummer erwartet die zuletzt vergebene Nummer (0 oder mehr)."));
        r.nummer = *n;
    }
    if (const auto aktiv = c.option(QStringLiteral("aktiv"))) {
        const auto flag = parseInteger(*aktiv);
        if (!flag || (*flag != 0 && *flag != 1))
            return c.fail(Usage, QStringLiteral("--aktiv erwartet 0 oder 1."));
        // --aktiv is stored inverted: 1 stores DeAktiv false, and 0 stores true.
        r.deAktiv = *flag == 0;
    }
    if (const auto beleg = c.option(QStringLiteral("beleg")))
        r.beleg = *beleg;
    // Unused options are rejected only after all three are read; a bad value above returns earlier
    // without this check.
    return c.rejectUnusedOptions();
}

// Prints the stored range; a deleted one prints nothing.
int finish(Context& c, Database& year, RangeEdit edit, const QString& error, const NumberRange* stored)
{
    switch (edit) {
    case RangeEdit::Done:
        if (stored)
            c.out().record(fieldsOf(*stored));
        return Success;
    case RangeEdit::Refused:
        // Refused returns its exit code without calling c.fail.
        return Refused;
    case RangeEdit::Failed:
        break;
    }
    // When the edit left no error text, the database's last error is reported instead.
    return c.fail(DataError, error.isEmpty() ? year.lastError() : error);
}

} // namespace

// range list | add BELEG [--nummer N] [--aktiv 0|1] | set ZAEHLER [--beleg B] [--nummer N] [--aktiv 0|1]
// | delete ZAEHLER: the document number ranges of the open year, with the
// editor's rules (the default range keeps its empty prefix and stays).
int runRange(Context& c)
{
    const QStringList& w = c.line().words;
    const QString sub = w.value(1);
    // add, set and delete need exactly one argument after the subcommand, and list needs none.
    const bool known = (sub == QLatin1String("list") && w.size() == 2) || (sub == QLatin1String("add") && w.size() == 3)
                       || ((sub == QLatin1String("set") || sub == QLatin1String("delete")) && w.size() == 3);
    if (!known)
        return c.fail(Usage, QStringLiteral("range erwartet \"list\", \"add BELEG\", \"set ZAEHLER\" oder "
                                            "\"delete ZAEHLER\"."));
    NumberRange range;
    if (sub == QLatin1String("add"))
        range.beleg = w[2];
    std::optional<int> key;
    if (sub == QLatin1String("set") || sub == QLatin1String("delete")) {
        key = parseInteger(w[2]);
        if (!key)
            return c.fail(Usage, QStringLiteral("Erwartet wird der Zaehler eines Belegnummernkreises: ") + w[2]);
    }
    const bool edits = sub == QLatin1String("add") || sub == QLatin1String("set");
    // For add and set, rejecting unused options is left to readEdits, after their options are
    // read; list and delete take no options.
    if (const int rc = edits ? Success : c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis,
                  sub == QLatin1String("list") ? Database::Mode::ReadOnly : Database::Mode::ExistingOnly);
    QString error;
    // Every change first ensures the default range exists, so the list read next includes it.
    if (sub != QLatin1String("list") && !ensureDefaultRange(year, &error))
        return c.fail(DataError, error);
    const auto ranges = listNumberRanges(year, &error);
    if (!ranges)
        return c.fail(DataError, error);
    if (sub == QLatin1String("list")) {
        QList<Fields> rows;
        for (const NumberRange& r : *ranges)
            rows.append(fieldsOf(r));
        c.out().list(rows, kColumns);
        return Success;
    }
    if (key) {
        const auto it = std::find_if(ranges->begin(), ranges->end(),
                                     [&](const NumberRange& r) { return r.zaehler == *key; });
        if (it == ranges->end())
            return c.fail(Refused, QStringLiteral("Den Belegnummernkreis %1 gibt es nicht.").arg(*key));
        // set and delete work on the stored record, so set changes only the fields whose options
        // were given.
        range = *it;
    }
    if (sub == QLatin1String("delete"))
        return finish(c, year, deleteNumberRange(year, range.zaehler, c.ui(), &error), error, nullptr);
    // The record as read: a counter a posting advances meanwhile is not set back.
    const std::optional<NumberRange> asRead = key ? std::optional<NumberRange>(range) : std::nullopt;
    if (const int rc = readEdits(c, range); rc != Success)
        return rc;
    return finish(c, year, storeNumberRange(year, range, c.ui(), &error, asRead), error, &range);
}

} // namespace kx::cli
