/*
 * Builds the evaluation periods the report windows offer, each with its range and its "ZEITRAUM"
 * text, from the fiscal year's number and bounds, plus the "AUSWERTUNG" text and the quarter
 * names.
 */
#include "evaluationperiod.h"

namespace kx {

QString evaluationText(const QString& currency) { return QStringLiteral("Auswertung in ") + currency; }

// The list is built on the first call and kept, so every caller gets the same instance.
const QStringList& quarterNames()
{
    static const QStringList names = {QStringLiteral("I. Quartal"), QStringLiteral("II. Quartal"),
                                      QStringLiteral("III. Quartal"), QStringLiteral("IV. Quartal")};
    return names;
}

EvaluationPeriod monthEvaluationPeriod(int fiscalYear, const DateRange& year, int month)
{
    // The name comes from monthNames() at month - 1, and QStringList::value gives an empty name
    // for a month outside 1..12, e.g. month 3 with fiscal year 2009 gives "März 2009".
    return {EvaluationPeriod::Choice::Month, monthPeriod(fiscalYear, year.first.month(), month),
            monthNames().value(month - 1) + QLatin1Char(' ') + QString::number(fiscalYear)};
}

EvaluationPeriod quarterEvaluationPeriod(int fiscalYear, const DateRange& year, int quarter)
{
    // quarter indexes quarterNames() directly (0 gives "I. Quartal"); outside 0..3 the name is
    // empty.
    return {EvaluationPeriod::Choice::Quarter, quarterPeriod(fiscalYear, year.first.month(), quarter),
            quarterNames().value(quarter) + QLatin1Char(' ') + QString::number(fiscalYear)};
}

EvaluationPeriod fiscalYearEvaluationPeriod(int fiscalYear, const DateRange& year)
{
    return {EvaluationPeriod::Choice::FiscalYear, year, QStringLiteral("Gesamtjahr ") + QString::number(fiscalYear)};
}

// error is written without a null check when a refusal happens, so callers must pass a string.
// Validity is checked before order, and from == to is accepted as a one-day range.
std::optional<EvaluationPeriod> freeEvaluationPeriod(const QDate& from, const QDate& to, QString* error)
{
    if (!from.isValid() || !to.isValid()) {
        *error = QStringLiteral("Bitte geben Sie ein gültiges Von- und Bis-Datum ein.");
        return std::nullopt;
    }
    if (to < from) {
        *error = QStringLiteral("Das Bis-Datum liegt vor dem Von-Datum.");
        return std::nullopt;
    }
    return EvaluationPeriod{EvaluationPeriod::Choice::FreeRange, {from, to},
                            QStringLiteral("von: ") + shortDateText(from) + QStringLiteral(" bis: ") +
                                shortDateText(to)};
}

} // namespace kx
