/*
 * Three read commands on the current year. balances prints each account's running balance fields,
 * after recomputing them when --recompute is given. period-balances computes the balances of a
 * date range, converted into the other currency with --euro, and prints the period fields.
 * postings lists the chosen postings in entry order. Each command reads all its options before
 * rejectUnusedOptions and opens the year only after that returns Success. The two balance commands
 * share printBalances, which loads the computed fields into a BalanceBook and writes one row per
 * account.
 */
#include "context.h"
#include "entryoptions.h"
#include "postingfields.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "posting/balances.h"
#include "accounts/accountrecord.h"
#include "posting/accountpostings.h"

#include <algorithm>

namespace kx::cli {

namespace {

// The four fields of every account, by account number.
int printBalances(Context& c, Database& year, const BalanceFields& f, const QString& opening)
{
    // The book is told the receivables and payables collective account numbers of the client.
    BalanceBook book(c.state().SammelkontoForderungen, c.state().SammelkontoVerbindlichkeiten);
    // A failed load is a data error carrying the database's last message.
    if (!book.load(year, f))
        return c.fail(DataError, year.lastError());
    // Sorted so the rows come out in ascending account number whatever order the book keeps.
    QList<qint64> numbers = book.accounts().keys();
    std::sort(numbers.begin(), numbers.end());
    using Slot = BalanceBook::Slot;
    // Only the opening column's heading comes from the caller ("ASaldo" or "B_VSaldo"); the other
    // headings are the field names of f.
    ListWriter out(c.out(), {QStringLiteral("Kontonummer"), opening, f.debit, f.credit, f.balance});
    for (qint64 number : numbers) {
        const BalanceBook::Account& a = book.accounts()[number];
        // Each slot's stored value is written as a double under its column heading.
        out.row({{QStringLiteral("Kontonummer"), number},
                 {opening, a.values[size_t(Slot::Opening)].toDouble()},
                 {f.debit, a.values[size_t(Slot::Debit)].toDouble()},
                 {f.credit, a.values[size_t(Slot::Credit)].toDouble()},
                 {f.balance, a.values[size_t(Slot::Balance)].toDouble()}});
    }
    out.finish();
    return Success;
}

// balances [--recompute]
int balances(Context& c)
{
    // Read before rejectUnusedOptions so the flag counts as used.
    const bool recompute = c.flag(QStringLiteral("recompute"));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    // ExistingOnly: the year database must already be there.
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    if (recompute) {
        // Hints gathered during the recompute are shown whether or not it finished.
        ErrorList hints;
        NullProgress progress;
        const bool done = recomputeRunningBalances(year, c.state().SammelkontoForderungen,
                                                   c.state().SammelkontoVerbindlichkeiten, c.ui(), hints, progress);
        c.ui().showHints(hints);
        // A database failure is a data error; a stop without one is reported as Refused.
        if (!done)
            return year.failed() ? c.fail(DataError, year.lastError())
                                 : c.fail(Refused, QStringLiteral("Die Salden wurden nicht neu berechnet."));
    }
    return printBalances(c, year, BalanceFields::running(), QStringLiteral("ASaldo"));
}

// period-balances [--from] [--to] [--euro]: --euro converts into the other currency
int periodBalances(Context& c)
{
    const auto from = c.option(QStringLiteral("from"));
    const auto to = c.option(QStringLiteral("to"));
    QDate start, end;
    // An absent --from or --to leaves the date default-constructed (invalid), and it is passed on
    // that way.
    if (from && !(start = parseDate(*from)).isValid())
        return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *from);
    if (to && !(end = parseDate(*to)).isValid())
        return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *to);
    const bool inOtherCurrency = c.flag(QStringLiteral("euro"));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    std::optional<PeriodConversion> convert;
    // The posting settings are read only when --euro is given; postingSettings sets rc when it
    // fails.
    if (inOtherCurrency) {
        int rc = Success;
        const auto settings = postingSettings(c, &rc);
        if (!settings)
            return rc;
        convert = PeriodConversion{settings->currencies, settings->euroCurrency, settings->bookCurrency,
                                   settings->otherCurrency};
    }
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    ErrorList hints;
    NullProgress progress;
    // The conversion is passed by pointer, or nullptr for book currency.
    if (!computePeriodBalances(year, {}, start, end, c.state().SammelkontoForderungen,
                               c.state().SammelkontoVerbindlichkeiten, hints, progress, nullptr,
                               convert ? &*convert : nullptr))
        return c.fail(DataError, year.lastError());
    // Hints are shown only when they hold period findings.
    if (hasPeriodFindings(hints))
        c.ui().showHints(hints);
    return printBalances(c, year, BalanceFields::period(), QStringLiteral("B_VSaldo"));
}

// postings [--kind batch|dialog] [--from] [--to] [--account N]: in entry
// order; an account's postings are those the core counts as its own (its
// debit, credit or either VAT account).
int postings(Context& c)
{
    PostingChoice choice;
    if (const auto kind = c.option(QStringLiteral("kind"))) {
        if (*kind != QLatin1String("batch") && *kind != QLatin1String("dialog"))
            return c.fail(Usage, QStringLiteral("--kind erwartet batch oder dialog: ") + *kind);
        // Without --kind, choice.art keeps its default; "dialog" gives 1 and "batch" gives 0.
        choice.art = *kind == QLatin1String("dialog") ? 1 : 0;
    }
    // Binds each option name to a pointer into choice so both dates share one parse-and-check
    // step.
    for (const auto& [name, date] : {std::pair{"from", &choice.from}, std::pair{"to", &choice.to}}) {
        if (const auto v = c.option(QLatin1String(name))) {
            *date = parseDate(*v);
            if (!date->isValid())
                return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *v);
        }
    }
    if (const auto account = c.option(QStringLiteral("account"))) {
        // An empty result means the text was no account number.
        choice.account = parseAccountNumber(*account);
        if (!choice.account)
            return c.fail(Usage, QStringLiteral("--account erwartet eine Kontonummer: ") + *account);
    }
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    // Opened read-only, unlike the two balance commands.
    Database year(c.state().Jahrverzeichnis, Database::Mode::ReadOnly);
    ListWriter out(c.out(), postingColumns());
    // Each posting is written as a row as soon as it is visited.
    if (!forEachChosenPosting(year, choice, [&](const PostingRecord& p) { out.row(postingFields(p)); }))
        return c.fail(DataError, year.lastError());
    out.finish();
    return Success;
}

} // namespace

// Only this command refuses extra words; the other two wrappers pass straight through.
int runBalances(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("balances erwartet keine weiteren Wörter."));
    return balances(c);
}

int runPeriodBalances(Context& c)
{
    return periodBalances(c);
}

int runPostings(Context& c)
{
    return postings(c);
}

} // namespace kx::cli
