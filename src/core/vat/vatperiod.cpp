/*
 * Derives the year, display text and return code of a VAT period from the chosen evaluation
 * period.
 */
#include "vatperiod.h"

namespace kx {

namespace {

// 2009 gives "09" and 5 gives "05".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0')); }

} // namespace

VatReturnPeriod vatReturnPeriod(const EvaluationPeriod& period, int fiscalYear, int yearStartMonth)
{
    VatReturnPeriod r;
    r.year = fiscalYear;
    const QDate first = period.range.first;
    switch (period.choice) {
    case EvaluationPeriod::Choice::Month:
        r.year = first.year();
        r.text = monthNames().value(first.month() - 1) + QLatin1Char(' ') + QString::number(r.year);
        r.code = twoDigits(r.year) + twoDigits(first.month());
        break;
    case EvaluationPeriod::Choice::Quarter: {
        // Quarters count from the fiscal year's first month.
        const int quarter = ((first.month() - yearStartMonth + 12) % 12) / 3;
        r.year = first.year();
        r.text = quarterNames().value(quarter) + QLatin1Char(' ') + QString::number(r.year);
        r.code = twoDigits(r.year) + QString::number(41 + quarter);
        break;
    }
    case EvaluationPeriod::Choice::FiscalYear:
        r.text = QStringLiteral("Gesamtjahr ") + QString::number(fiscalYear);
        // For the whole year, r.year keeps fiscalYear and is not taken from the period's first
        // day.
        r.code = twoDigits(fiscalYear) + QStringLiteral("19");
        break;
    case EvaluationPeriod::Choice::FreeRange:
        // A free range keeps an empty code and the fiscal year.
        r.text = period.text;
        break;
    }
    return r;
}

} // namespace kx
