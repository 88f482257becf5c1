/*
 * Formats dates as short texts and derives fiscal-year, month and quarter ranges from plain year
 * and month numbers. dateWithFormat reads its pattern in runs of one letter, and todayDDMMYY and
 * shortDateText pass it fixed patterns. The period functions rest on wholeMonths, which runs from
 * the first of one month to the last day of a later month, and on sameDayIn, which moves a day and
 * month into another year.
 */
#include "dates.h"

#include <algorithm>

namespace kx {

namespace {

QString twoDigits(int value)
{
    // value % 100 keeps the last two digits, zero-padded: 2009 gives "09" and 7 gives "07".
    return QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0'));
}

// The last day of a month: the 31st, 30th, 29th or 28th, whichever exists first.
QDate lastDayOfMonth(int year, int month)
{
    // The first of the next month minus one day: February 2024 gives 1 March minus one, the 29th.
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

// A day and month in another year; 29 February becomes the 28th where it
// does not exist.
QDate sameDayIn(int year, const QDate& day)
{
    // The day is capped at the month's length: a start of 29 February 2008 moved to 2009 gives 28
    // February.
    const int lastDay = QDate(year, day.month(), 1).daysInMonth();
    return QDate(year, day.month(), std::min(day.day(), lastDay));
}

DateRange wholeMonths(int firstYear, int firstMonth, int monthCount)
{
    const QDate first(firstYear, firstMonth, 1);
    // monthCount - 1 months after the first: 1 November 2024 with 3 months gives January 2025, so
    // the range ends on 31 January 2025.
    const QDate lastMonth = first.addMonths(monthCount - 1);
    return {first, lastDayOfMonth(lastMonth.year(), lastMonth.month())};
}

} // namespace

QString todayDDMMYY(const Clock& clock)
{
    return dateWithFormat(clock.today(), QStringLiteral("ddmmyy"));
}

QString dateWithFormat(const QDate& date, const QString& pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar letter = pattern.at(i).toLower();
        // A whole run of one letter, case folded, is read at once, so "yyyy" is one four-digit
        // year and not two two-digit ones.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == letter)
            ++run;
        if (letter == QLatin1Char('d'))
            out += run == 1 ? QString::number(date.day()) : twoDigits(date.day());
        else if (letter == QLatin1Char('m'))
            out += run == 1 ? QString::number(date.month()) : twoDigits(date.month());
        else if (letter == QLatin1Char('y'))
            out += run <= 2 ? twoDigits(date.year()) : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        else
            out += pattern.mid(i, run);
        i += run;
    }
    return out;
}

QString shortDateText(const QDate& date)
{
    return dateWithFormat(date, QStringLiteral("dd.mm.yyyy"));
}

DateRange fiscalYearRange(int currentYear, const QDate& yearRecordStart, const QDate& yearRecordEnd,
                          const QDate& companyStart)
{
    if (yearRecordStart.isValid()) {
        // A year record without its end would leave every period query open-ended.
        const QDate end = yearRecordEnd.isValid() ? yearRecordEnd : yearRecordStart.addYears(1).addDays(-1);
        return {yearRecordStart, end};
    }
    if (!companyStart.isValid())
        return {QDate(currentYear, 1, 1), QDate(currentYear, 12, 31)};
    // Company start 1 July with currentYear 2009 gives 1 July 2009 up to the day before 1 July
    // 2010, 30 June 2010.
    return {sameDayIn(currentYear, companyStart), sameDayIn(currentYear + 1, companyStart).addDays(-1)};
}

DateRange monthPeriod(int currentYear, int fiscalStartMonth, int month)
{
    if (month < 1 || month > 12)
        return {};
    // A month before the start month lies in the next year: start month 7 and month 3 in 2009 give
    // March 2010.
    return wholeMonths(month < fiscalStartMonth ? currentYear + 1 : currentYear, month, 1);
}

DateRange quarterPeriod(int currentYear, int fiscalStartMonth, int quarter)
{
    if (quarter < 0 || quarter > 3 || fiscalStartMonth < 1 || fiscalStartMonth > 12)
        return {};
    // Quarter 2 of a year starting in November: 11 + 6 = 17, which wraps to May of the next year,
    // so the quarter is May to July.
    int firstMonth = fiscalStartMonth + 3 * quarter;
    int year = currentYear;
    if (firstMonth > 12) {
        firstMonth -= 12;
        ++year;
    }
    return wholeMonths(year, firstMonth, 3);
}

const QStringList& monthNames()
{
    static const QStringList months = {
        QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
        QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember"),
    };
    return months;
}

} // namespace kx
