/*
 * Checks that a statement run over a date range reads only the postings inside that range, and
 * that statement templates are filled from report values. The fixture adds three postings to the
 * year database. Each call to result prepares statement data from that database for one period and
 * turns it into a profit-and-loss result, so periods can be compared with each other and with the
 * whole year. The template test writes a text file into the directory P and reads it back through
 * statementTemplate.
 */
#include "../books/yearfixture.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "reports/profitandloss.h"
#include "reports/statementrun.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kx::test {
namespace {

struct StatementRunTest : YearFixture {
    void SetUp() override
    {
        YearFixture::SetUp();
        // June has revenue of 100 (1200 against 8400) and an expense of 40 (4200 against 1200).
        // July has revenue of 300. That gives June 100 − 40 = 60, July 300 and the whole year 400
        // − 40 = 360.
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Soll", "Haben", "Brutto", "Netto", "USTBetrag", "USTSollKonto", "USTHabenKonto", "Datum", "Art"},
                   {{1200, 8400, 100.0, 100.0, 0.0, 0, 0, "2009-06-10", 1},
                    {1200, 8400, 300.0, 300.0, 0.0, 0, 0, "2009-07-10", 1},
                    {4200, 1200, 40.0, 40.0, 0.0, 0, 0, "2009-06-30", 1}});
    }

    // A null period stands for the whole year. The year database is opened anew on each call, so
    // several periods can be run one after another on the same file.
    Amount result(const std::optional<DateRange>& period)
    {
        Database year(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        StatementData data;
        ErrorList errors;
        NullProgress progress;
        QString error;
        // EXPECT rather than ASSERT is used because ASSERT cannot appear in a gtest helper that
        // returns a value. If preparation fails, the error text is streamed into the failure
        // message.
        EXPECT_TRUE(prepareStatement(year, {period, 1400, 1600, nullptr}, data, errors, progress, &error))
            << error.toStdString();
        return buildProfitAndLoss(data, {}, ProfitAndLossMode::Statement, {}).result;
    }
};

TEST_F(StatementRunTest, AMonthsStatementReadsOnlyThatMonthsPostings)
{
    EXPECT_EQ(result(DateRange{QDate(2009, 6, 1), QDate(2009, 6, 30)}), Amount::fromDouble(60));
    EXPECT_EQ(result(DateRange{QDate(2009, 7, 1), QDate(2009, 7, 31)}), Amount::fromDouble(300));
    EXPECT_EQ(result(std::nullopt), Amount::fromDouble(360));
    // The period balances carry nothing forward into the month.
    result(DateRange{QDate(2009, 7, 1), QDate(2009, 7, 31)});
    // After the July run, account 1200 has B_Saldo 300, which is July alone. B_VSaldo stays 0, so
    // June's net 60 on the bank is not taken in as an opening amount.
    EXPECT_EQ(scalar(state.Jahrverzeichnis, "SELECT B_VSaldo FROM KONTEN WHERE Kontonummer=1200").toDouble(), 0.0);
    EXPECT_EQ(scalar(state.Jahrverzeichnis, "SELECT B_Saldo FROM KONTEN WHERE Kontonummer=1200").toDouble(), 300.0);
}

TEST_F(StatementRunTest, TemplatesAreFilledAndAMissingOneGivesNoLines)
{
    ReportValues values;
    values.period = QStringLiteral("Juni 2009");
    // The template lies in directory P. {ZEITRAUM} is replaced with values.period, and the text is
    // split at its line break into one entry per line.
    QFile file(P + "/GVRECH.TXT");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Zeitraum: {ZEITRAUM}\nZeile 2");
    file.close();
    EXPECT_EQ(statementTemplate(values, P, "GVRECH.TXT"), QStringList({"Zeitraum: Juni 2009", "Zeile 2"}));
    // A template file that does not exist is not treated as an error; it yields an empty list.
    EXPECT_TRUE(statementTemplate(values, P, "FEHLT.TXT").isEmpty());
}

} // namespace
} // namespace kx::test
