/*
 * Reads the bounds of one fiscal year. It takes Jahr_Start and Jahr_Ende of the year's BU_JAHR row
 * from the company database and Jahr_Start of the company's MANDANT row from the program database,
 * parses each as an ISO date and lets fiscalYearRange combine them.
 */
#include "fiscalyearbounds.h"

#include "store/database.h"

#include <QVariant>

namespace kx {

DateRange readFiscalYearBounds(const QString& programDir, const QString& companyDir, int mandant, int year,
                               QString* error)
{
    // Each date stays invalid when its row is missing or its text is not an ISO date;
    // fiscalYearRange receives it as such.
    QDate recordStart, recordEnd, companyStart;
    {
        Database m(companyDir, Database::Mode::ExistingOnly);
        const bool read = m.forEachRow(QStringLiteral("SELECT Jahr_Start, Jahr_Ende FROM BU_JAHR WHERE Buchungsjahr = ?"),
                                       {year}, [&](const QSqlQuery& q) {
                                           recordStart = QDate::fromString(q.value(0).toString(), Qt::ISODate);
                                           recordEnd = QDate::fromString(q.value(1).toString(), Qt::ISODate);
                                           return false;
                                       });
        if (!read) {
            if (error)
                *error = m.lastError();
            return {};
        }
    }
    {
        Database p(programDir, Database::Mode::ExistingOnly);
        // The query runs before the open check; a database that did not open or a failed query
        // both end with an empty range.
        companyStart = QDate::fromString(
            p.scalar(QStringLiteral("SELECT Jahr_Start FROM MANDANT WHERE Mandant = ?"), {mandant}).toString(),
            Qt::ISODate);
        if (!p.isOpen() || p.failed()) {
            if (error)
                *error = p.lastError();
            return {};
        }
    }
    // A missing row in either table is not an error here.
    return fiscalYearRange(year, recordStart, recordEnd, companyStart);
}

} // namespace kx
