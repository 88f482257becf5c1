#pragma once
#include <QDate>
#include <QString>

namespace kx {

struct YearBounds {
    QDate start;
    QDate end;
};

// The open fiscal year: the year record's own dates when it has a start,
// else the company's Jahr_Start moved into the year, else the calendar year.
YearBounds fiscalYearBounds(const QDate& recordStart, const QDate& recordEnd, const QDate& companyStart, int year);

// Reads Jahr_Start/Jahr_Ende of BU_JAHR (company directory) for the year and
// Jahr_Start of the MANDANT record (program directory), then applies the rule.
YearBounds readFiscalYearBounds(const QString& programDir, const QString& companyDir, int mandant, int year);

} // namespace kx
