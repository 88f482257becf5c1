/*
 * Tests the builders of evaluation periods: month, quarter and whole-year periods placed inside a
 * fiscal year, and a free range checked for order and validity, each giving a date range and a
 * display text.
 */
#include "reports/evaluationperiod.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

const DateRange calendar2009{QDate(2009, 1, 1), QDate(2009, 12, 31)};
const DateRange fromJuly2009{QDate(2009, 7, 1), QDate(2010, 6, 30)};

TEST(EvaluationPeriod, MonthsAndQuartersFollowTheFiscalYearsFirstMonth)
{
    struct Case {
        EvaluationPeriod period;
        QDate first, last;
        const char* text;
    };
    // Quarter indexes count from 0 at the fiscal year's first month: with a July start, index 2 is
    // January to March 2010, yet the text keeps the fiscal year 2009. The February 2008 case
    // checks the leap day.
    const Case cases[] = {
        {monthEvaluationPeriod(2009, calendar2009, 2), {2009, 2, 1}, {2009, 2, 28}, "Februar 2009"},
        {monthEvaluationPeriod(2008, {QDate(2008, 1, 1), QDate(2008, 12, 31)}, 2), {2008, 2, 1}, {2008, 2, 29},
         "Februar 2008"},
        // A month before the first month lies in the next calendar year.
        {monthEvaluationPeriod(2009, fromJuly2009, 3), {2010, 3, 1}, {2010, 3, 31}, "März 2009"},
        {quarterEvaluationPeriod(2009, fromJuly2009, 0), {2009, 7, 1}, {2009, 9, 30}, "I. Quartal 2009"},
        {quarterEvaluationPeriod(2009, fromJuly2009, 2), {2010, 1, 1}, {2010, 3, 31}, "III. Quartal 2009"},
        {quarterEvaluationPeriod(2009, calendar2009, 3), {2009, 10, 1}, {2009, 12, 31}, "IV. Quartal 2009"},
        {fiscalYearEvaluationPeriod(2009, fromJuly2009), {2009, 7, 1}, {2010, 6, 30}, "Gesamtjahr 2009"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.period.range.first, c.first) << c.text;
        EXPECT_EQ(c.period.range.last, c.last) << c.text;
        EXPECT_EQ(c.period.text, QString::fromUtf8(c.text));
    }
}

TEST(EvaluationPeriod, AFreeRangeNeedsTwoDatesInOrder)
{
    QString error;
    const auto ok = freeEvaluationPeriod(QDate(2009, 2, 1), QDate(2009, 3, 15), &error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text, "von: 01.02.2009 bis: 15.03.2009");
    EXPECT_FALSE(ok->wholeYear());
    // Reversed dates fail and fill the error; an invalid first date fails as well.
    EXPECT_FALSE(freeEvaluationPeriod(QDate(2009, 3, 15), QDate(2009, 2, 1), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(freeEvaluationPeriod(QDate(), QDate(2009, 2, 1), &error));
}

} // namespace
} // namespace kx::test
