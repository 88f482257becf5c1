/*
 * Turns the period options into an EvaluationPeriod of the open fiscal year. The constructor only
 * takes the raw option texts from the Context, so they count as read before rejectUnusedOptions.
 * resolve runs later, once the year is open: it checks that at most one kind of period was given,
 * reads the year's bounds, and builds a month, quarter, free or whole-year period from them. Each
 * failure is reported through Context::fail, and its exit code is left in *rc.
 */
#include "periodoptions.h"

#include "arguments.h"

#include "books/companystate.h"
#include "books/fiscalyearbounds.h"

namespace kx::cli {

namespace {

// Accepts text only as an integer in low..high inclusive. Otherwise it reports a usage error
// naming the option, the range and the text, and stores the code in *rc; for example "--month 13"
// against 1..12 fails here.
std::optional<int> numberIn(Context& c, const QString& option, const QString& text, int low, int high,
                            const QString& what, int* rc)
{
    const auto n = parseInteger(text);
    if (!n || *n < low || *n > high) {
        *rc = c.fail(Usage, QStringLiteral("--%1 erwartet %2 %3 bis %4: %5").arg(option, what).arg(low).arg(high).arg(text));
        return std::nullopt;
    }
    return n;
}

} // namespace

PeriodOptions::PeriodOptions(Context& c)
    : month_(c.option(QStringLiteral("month"))), quarter_(c.option(QStringLiteral("quarter"))),
      from_(c.option(QStringLiteral("from"))), to_(c.option(QStringLiteral("to"))),
      year_(c.option(QStringLiteral("year")))
{
}

std::optional<EvaluationPeriod> PeriodOptions::resolve(Context& c, int* rc) const
{
    // --from and --to count as one choice, so "--from … --to …" passes this check while "--month 3
    // --year 2009" fails it.
    if (int(bool(month_)) + int(bool(quarter_)) + int(from_ || to_) + int(bool(year_)) > 1) {
        *rc = c.fail(Usage, QStringLiteral("Bitte nur einen Zeitraum angeben: --month, --quarter, --year oder --from/--to."));
        return std::nullopt;
    }
    if (bool(from_) != bool(to_)) {
        *rc = c.fail(Usage, QStringLiteral("Ein freier Zeitraum braucht --from und --to."));
        return std::nullopt;
    }
    const CompanyState& s = c.state();
    // --year only confirms the open year. A different year, or text that is not a number, is
    // refused; it does not open another year.
    if (year_ && parseInteger(*year_) != s.AktJahr) {
        *rc = c.fail(Refused, QStringLiteral("Geöffnet ist das Geschäftsjahr %1, nicht %2.").arg(s.AktJahr).arg(*year_));
        return std::nullopt;
    }
    QString problem;
    const DateRange year =
        readFiscalYearBounds(s.Programmverzeichnis, s.Mandantverzeichnis, s.AktMandant, s.AktJahr, &problem);
    if (!year.isValid()) {
        *rc = c.fail(DataError, problem);
        return std::nullopt;
    }
    if (month_) {
        const auto m = numberIn(c, QStringLiteral("month"), *month_, 1, 12, QStringLiteral("einen Monat"), rc);
        return m ? std::optional(monthEvaluationPeriod(s.AktJahr, year, *m)) : std::nullopt;
    }
    if (quarter_) {
        const auto q = numberIn(c, QStringLiteral("quarter"), *quarter_, 1, 4, QStringLiteral("ein Quartal"), rc);
        // quarterEvaluationPeriod takes a zero-based index, so "--quarter 1" is passed as 0.
        return q ? std::optional(quarterEvaluationPeriod(s.AktJahr, year, *q - 1)) : std::nullopt;
    }
    if (from_) {
        const QDate first = parseDate(*from_), last = parseDate(*to_);
        if (!first.isValid() || !last.isValid()) {
            *rc = c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") +
                                    (first.isValid() ? *to_ : *from_));
            return std::nullopt;
        }
        auto free = freeEvaluationPeriod(first, last, &problem);
        if (!free)
            *rc = c.fail(Usage, problem);
        return free;
    }
    // Without any period option, or with only --year, the result is the whole fiscal year.
    return fiscalYearEvaluationPeriod(s.AktJahr, year);
}

} // namespace kx::cli
