/*
 * Works out the first and last day of a fiscal year: the year's own BU_JAHR record wins, then the
 * company's Jahr_Start carried into that year, then the calendar year.
 */
#include "fiscalyearbounds.h"

#include "database.h"

#include <QVariant>

namespace kx {

YearBounds fiscalYearBounds(const QDate& recordStart, const QDate& recordEnd, const QDate& companyStart, int year)
{
    if (recordStart.isValid())
        return {recordStart, recordEnd};
    if (!companyStart.isValid())
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    // 29 February of a company start has no twin in most years: take the last day of February.
    auto dayIn = [&](int y) {
        const QDate first(y, companyStart.month(), 1);
        return QDate(y, companyStart.month(), qMin(companyStart.day(), first.daysInMonth()));
    };
    // With a start of 2020-07-15 and year 2024, the bounds run from 2024-07-15 to the day before
    // 2025-07-15, which is 2025-07-14.
    return {dayIn(year), dayIn(year + 1).addDays(-1)};
}

YearBounds readFiscalYearBounds(const QString& programDir, const QString& companyDir, int mandant, int year)
{
    QDate recordStart, recordEnd, companyStart;
    {
        // The block ends the company Database before MANDANT is read from the program one, which
        // is only opened when the year record gave no readable start.
        Database m(companyDir, Database::Mode::ExistingOnly);
        QSqlQuery q = m.select(QStringLiteral("SELECT Jahr_Start, Jahr_Ende FROM BU_JAHR WHERE Buchungsjahr = ?"), {year});
        if (q.next()) {
            recordStart = QDate::fromString(q.value(0).toString(), Qt::ISODate);
            recordEnd = QDate::fromString(q.value(1).toString(), Qt::ISODate);
        }
    }
    if (!recordStart.isValid()) {
        Database p(programDir, Database::Mode::ExistingOnly);
        companyStart = QDate::fromString(
            p.scalar(QStringLiteral("SELECT Jahr_Start FROM MANDANT WHERE Mandant = ?"), {mandant}).toString(), Qt::ISODate);
    }
    return fiscalYearBounds(recordStart, recordEnd, companyStart, year);
}

} // namespace kx
