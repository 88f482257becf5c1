#pragma once
#include "clock.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Date texts and the periods of a fiscal year. The period functions are pure:
// the data session reads the year and company records and passes their values.

namespace kx {

// First and last day of a period, both included.
struct DateRange {
    QDate first;
    QDate last;

    bool isValid() const { return first.isValid() && last.isValid(); }
    bool contains(const QDate& day) const { return day >= first && day <= last; }
    friend bool operator==(const DateRange&, const DateRange&) = default;
};

// Today as two-digit day, month and year: "130926".
QString todayDDMMYY(const Clock& clock);
// A date in a short-date pattern. Letters are read without regard to case,
// so "dd.mm.yyyy", "dd.MM.yyyy" and "YYYYMMDD" all work: d = day, dd = day
// with two digits, m / mm the same for the month, yy = two-digit year,
// yyyy = four-digit year; every other character is copied as it stands.
QString dateWithFormat(const QDate& date, const QString& pattern);
// The system's short date text "dd.mm.yyyy".
QString shortDateText(const QDate& date);

// The open fiscal year of business year `currentYear` (AktJahr):
// - the year record's Jahr_Start and Jahr_Ende when its start is set (an
//   unset end then means one year from the start);
// - else 1 January to 31 December when the company has no Jahr_Start;
// - else the company start's day and month in currentYear up to the day
//   before the same day in the next year (1 July 2009 -> 30 June 2010).
// Unset dates are passed as invalid QDates.
DateRange fiscalYearRange(int currentYear, const QDate& yearRecordStart, const QDate& yearRecordEnd,
                          const QDate& companyStart);

// Calendar month m (1..12) of the fiscal year starting in month fiscalStartMonth:
// in currentYear, or the next year when m lies before the start month.
// Invalid for m outside 1..12.
DateRange monthPeriod(int currentYear, int fiscalStartMonth, int month);
// Quarter q (0..3) of that fiscal year: three months from the start month
// + 3q, wrapping into the next year. Invalid for q outside 0..3.
DateRange quarterPeriod(int currentYear, int fiscalStartMonth, int quarter);

// "Januar" .. "Dezember".
const QStringList& monthNames();

} // namespace kx
