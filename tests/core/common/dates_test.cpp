/*
 * Checks the date helpers: pattern texts for a date, today's date from an injected clock, and the
 * periods of a fiscal year. fiscalYearRange takes its start from a year record first. Failing
 * that, it uses the company start day and month moved into the requested year, and otherwise 1
 * January. The end is the record's end, or else the day before the same date a year later.
 * monthPeriod and quarterPeriod count from a start month and spill into the next calendar year,
 * giving an empty DateRange for an index out of range.
 */
#include "common/dates.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}
} // namespace

TEST(DateTexts, PatternsAndToday)
{
    const QDate date(2009, 3, 7);
    // Lower-case "mm" gives the month as well, 03 here, so both spellings must agree.
    EXPECT_EQ(dateWithFormat(date, QStringLiteral("dd.mm.yyyy")), QStringLiteral("07.03.2009"));
    EXPECT_EQ(dateWithFormat(date, QStringLiteral("dd.MM.yyyy")), QStringLiteral("07.03.2009"));
    EXPECT_EQ(dateWithFormat(date, QStringLiteral("YYYYMMDD")), QStringLiteral("20090307"));
    // Single letters drop the leading zero, and "yy" keeps the last two digits of the year.
    EXPECT_EQ(dateWithFormat(date, QStringLiteral("d.m.yy")), QStringLiteral("7.3.09"));
    EXPECT_EQ(dateWithFormat(date, QStringLiteral("dd/mm/yyyy")), QStringLiteral("07/03/2009"));
    EXPECT_EQ(shortDateText(date), QStringLiteral("07.03.2009"));

    // The clock stands one minute before midnight, and the text is day, month and two-digit year
    // of that clock's date: 5 December 2026 gives "051226".
    const FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(23, 59)));
    EXPECT_EQ(todayDDMMYY(clock), QStringLiteral("051226"));
}

TEST(FiscalYear, RangeFromYearRecordOrCompany)
{
    struct Case {
        const char* name;
        QDate yearStart, yearEnd, companyStart;
        DateRange expected;
    };
    // Example: a company start of 1 July 2001 moved to 2009 gives 1 July 2009, ending 30 June
    // 2010. A year record end without a start is ignored and the calendar year is used.
    const Case cases[] = {
        {"calendar year", {}, {}, {}, {d(2009, 1, 1), d(2009, 12, 31)}},
        {"company starts 1 July", {}, {}, d(2001, 7, 1), {d(2009, 7, 1), d(2010, 6, 30)}},
        {"company starts 1 January", {}, {}, d(2001, 1, 1), {d(2009, 1, 1), d(2009, 12, 31)}},
        {"year record wins", d(2009, 4, 1), d(2009, 12, 31), d(2001, 7, 1), {d(2009, 4, 1), d(2009, 12, 31)}},
        {"year record without end", d(2009, 4, 1), {}, {}, {d(2009, 4, 1), d(2010, 3, 31)}},
        {"year record end alone is ignored", {}, d(2009, 6, 30), {}, {d(2009, 1, 1), d(2009, 12, 31)}},
        {"start on 1 March ends on 29 February", {}, {}, d(2001, 3, 1), {d(2009, 3, 1), d(2010, 2, 28)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fiscalYearRange(2009, c.yearStart, c.yearEnd, c.companyStart), c.expected);
    }
    // A year from 1 March ends on the last day of February, here 29 February because 2012 is a
    // leap year.
    EXPECT_EQ(fiscalYearRange(2011, {}, {}, d(2001, 3, 1)), (DateRange{d(2011, 3, 1), d(2012, 2, 29)}));
}

TEST(FiscalYear, MonthPeriods)
{
    struct Case {
        int year, startMonth, month;
        DateRange expected;
    };
    // Calendar months before the start month belong to the following year, so start 7 with month 3
    // is March 2010. Months 0 and 13 give an empty range.
    const Case cases[] = {
        {2009, 7, 3, {d(2010, 3, 1), d(2010, 3, 31)}},
        {2009, 7, 7, {d(2009, 7, 1), d(2009, 7, 31)}},
        {2009, 7, 12, {d(2009, 12, 1), d(2009, 12, 31)}},
        {2009, 7, 2, {d(2010, 2, 1), d(2010, 2, 28)}},
        {2011, 7, 2, {d(2012, 2, 1), d(2012, 2, 29)}},
        {2012, 1, 2, {d(2012, 2, 1), d(2012, 2, 29)}},
        {2009, 1, 4, {d(2009, 4, 1), d(2009, 4, 30)}},
        {2009, 1, 0, {}},
        {2009, 1, 13, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " start " << c.startMonth << " month " << c.month);
        EXPECT_EQ(monthPeriod(c.year, c.startMonth, c.month), c.expected);
    }
}

TEST(FiscalYear, QuarterPeriods)
{
    struct Case {
        int year, startMonth, quarter;
        DateRange expected;
    };
    // Quarters are counted from 0 to 3, and quarter q begins 3q months after the start month.
    // Start 7 with quarter 2 begins January 2010, and start 11 with quarter 0 runs from November
    // to January.
    const Case cases[] = {
        {2009, 1, 0, {d(2009, 1, 1), d(2009, 3, 31)}},
        {2009, 1, 3, {d(2009, 10, 1), d(2009, 12, 31)}},
        {2009, 7, 0, {d(2009, 7, 1), d(2009, 9, 30)}},
        {2009, 7, 2, {d(2010, 1, 1), d(2010, 3, 31)}},
        {2009, 7, 3, {d(2010, 4, 1), d(2010, 6, 30)}},
        {2009, 11, 0, {d(2009, 11, 1), d(2010, 1, 31)}},
        {2011, 12, 0, {d(2011, 12, 1), d(2012, 2, 29)}},
        {2009, 12, 0, {d(2009, 12, 1), d(2010, 2, 28)}},
        {2009, 1, 4, {}},
        {2009, 1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " start " << c.startMonth << " quarter " << c.quarter);
        EXPECT_EQ(quarterPeriod(c.year, c.startMonth, c.quarter), c.expected);
    }
}
