/*
 * Tests the BWA evaluation from four sides: fillBwaLines turning BWA accounts into line entries
 * and totals, bwaResultNames deriving results and percentages from a filled table, the choice of
 * print project by chart name, and computeBwa over real postings through the BwaYear fixture,
 * followed by storeBwa and buildBwaJob. Entries below 100 hold the chosen period and entries from
 * 100 up the year to date, as the offset argument and the expected numbers show.
 */
#include "reports/bwa.h"

#include "../books/yearfixture.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "reportdata/bwaresults.h"
#include "store/database.h"

#include <gtest/gtest.h>

#include <map>

namespace kx::test {
namespace {

// Turns a decimal text with a dot into an Amount, so cases can be written as "12.34" or "0.004".
Amount money(const char* text)
{
    return Amount::fromDouble(QString::fromLatin1(text).toDouble());
}

// The non-empty entries of a table as texts, by entry number.
std::map<int, QString> filled(const BwaTable& t)
{
    // Keys are indexes into texts(); an empty text counts as unfilled, so the map's size is the
    // number of filled entries.
    std::map<int, QString> out;
    const QStringList texts = t.texts();
    for (int n = 0; n < texts.size(); ++n)
        if (!texts[n].isEmpty())
            out[n] = texts[n];
    return out;
}

TEST(BwaLines, LineValuesAndTotals)
{
    struct Case {
        const char* what;
        QList<BwaAccount> accounts;
        std::map<int, const char*> expected; // entries that must hold these texts
    };
    const Case cases[] = {
        {"an expense on line 6 is a positive cost and goes into 87",
         {{6, false, money("300")}},
         {{6, "300.00"}, {87, "300.00"}, {85, "0.00"}}},
        {"revenue on line 1 and goods on line 3",
         {{1, true, money("1000")}, {3, false, money("400")}},
         {{1, "1000.00"}, {3, "-400.00"}, {80, "1000.00"}, {85, "600.00"}}},
        {"stock changes add to the total output, other revenue to the gross profit",
         {{1, true, money("500")}, {2, true, money("-20")}, {4, false, money("30")}, {5, true, money("7.5")}},
         {{80, "480.00"}, {85, "457.50"}}},
        {"a credit on a cost line lowers the costs",
         {{7, false, money("800")}, {7, true, money("50")}, {16, false, money("12.34")}},
         {{7, "750.00"}, {16, "12.34"}, {87, "762.34"}}},
        {"neutral lines keep their sign",
         {{30, false, money("40")}, {32, false, money("10")}, {33, true, money("5")}, {40, false, money("100")}},
         {{30, "-40.00"}, {90, "-50.00"}, {33, "5.00"}, {40, "-100.00"}, {93, "-95.00"}}},
        {"each account's balance is rounded before the sum",
         {{1, true, money("0.004")}, {1, true, money("0.004")}, {1, true, money("0.004")}},
         {{1, "0.00"}, {80, "0.00"}}},
    };
    for (const Case& c : cases) {
        BwaTable t;
        // With offset 0 line n lands in entry n; in the last case an unrounded sum of 0.012 would
        // show 0.01, not the expected 0.00.
        fillBwaLines(t, c.accounts, 0);
        const auto got = filled(t);
        for (const auto& [n, text] : c.expected) {
            // ASSERT ends the whole test at the first missing entry, so later cases go unchecked
            // once one fails.
            ASSERT_TRUE(got.count(n)) << c.what << ": entry " << n;
            EXPECT_EQ(got.at(n), QString::fromLatin1(text)) << c.what << ": entry " << n;
        }
    }
}

TEST(BwaLines, OnlyTheComputedLinesAreFilled)
{
    BwaTable t;
    // Lines 25 and 50 are not computed: their accounts do not appear.
    fillBwaLines(t, {{25, false, money("99")}, {50, true, money("1")}, {1, true, money("10")}}, 100);
    const auto got = filled(t);
    for (int n : bwaComputedLines())
        EXPECT_TRUE(got.count(100 + n)) << n;
    EXPECT_EQ(got.size(), size_t(bwaComputedLines().size()));
    EXPECT_EQ(got.at(180), "10.00");
    EXPECT_FALSE(t.entry(0));
    EXPECT_FALSE(t.entry(25));
    EXPECT_FALSE(t.entry(125));
}

TEST(BwaResults, ResultsAndPercentagesFollowTheTable)
{
    QStringList bwa(200);
    const std::pair<int, const char*> entries[] = {{1, "1000.00"}, {80, "1000.00"}, {3, "-400.00"},
                                                   {85, "600.00"},  {6, "300.00"},   {87, "450.00"},
                                                   {90, "-50.00"},  {93, "25.00"},   {180, "0.00"},
                                                   {185, "0.00"},   {187, "0.00"},   {190, "0.00"},
                                                   {193, "0.00"}};
    for (const auto& [n, text] : entries)
        bwa[n] = QString::fromLatin1(text);
    const NameList names = bwaResultNames(bwa);
    const std::pair<const char*, const char*> expected[] = {
        {"BWA_ERGEBNIS1", "150.00"},       // 600 - 450
        {"BWA_ERGEBNIS2", "125.00"},       // 150 - 50 + 25
        {"BWA_PROZENT1", "100.00"},        {"BWA_PROZENT3", "-40.00"},
        {"BWA_PROZENT87", "45.00"},        {"BWA_ERGEBNIS_PROZENT1", "15.00"},
        {"BWA_ERGEBNIS_PROZENT2", "12.50"},
        {"BWA_PROZENT2", ""},              // an empty entry has no share
        {"BWA_ERGEBNIS101", "0.00"},       // the year to date is all zero ...
        {"BWA_PROZENT187", ""},            // ... and without output no percentage
        {"BWA_ERGEBNIS_PROZENT101", ""},
    };
    for (const auto& [name, text] : expected) {
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
        EXPECT_EQ(names.value(QString::fromLatin1(name)), QString::fromLatin1(text)) << name;
    }
    // Before any evaluation everything is empty.
    const NameList none = bwaResultNames(QStringList(200));
    EXPECT_EQ(none.value("BWA_ERGEBNIS1"), "");
    EXPECT_EQ(none.value("BWA_PROZENT1"), "");
}

TEST(BwaProject, TheClubChartPrintsTheClubLayout)
{
    // Only the club chart name yields BWAVerein.lst; a standard chart name and an empty one both
    // give BWA.LST.
    EXPECT_EQ(bwaProjectFile("SKR 03"), "BWA.LST");
    EXPECT_EQ(bwaProjectFile(""), "BWA.LST");
    EXPECT_EQ(bwaProjectFile("SKR 49 vereinskontenrahmen"), "BWAVerein.lst");
}

struct BwaYear : YearFixture {
    void SetUp() override
    {
        YearFixture::SetUp();
        insertRows(state.Jahrverzeichnis, "KONTEN",
                   {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2", "BWA"},
                   {{3200, "Wareneingang", 0, 2, 4, 3}, {4100, "Löhne", 0, 2, 5, 6}});
        Database j(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        EXPECT_TRUE(j.exec("UPDATE KONTEN SET BWA = 1 WHERE Kontonummer = 8400"));
        EXPECT_TRUE(j.exec("UPDATE KONTEN SET BWA = 7 WHERE Kontonummer = 4200"));
    }

    // (Soll, Haben, Brutto, Datum)
    void postOn(const QList<QVariantList>& rows)
    {
        // Each row becomes an untaxed posting: Netto repeats Brutto, the tax fields are 0 and Art
        // is 1.
        QList<QVariantList> full;
        for (const QVariantList& r : rows)
            full.append({r[0], r[1], r[2], r[2], 0, 0, 0, r[3], 1});
        insertRows(state.Jahrverzeichnis, "BUCHUNG",
                   {"Soll", "Haben", "Brutto", "Netto", "USTBetrag", "USTSollKonto", "USTHabenKonto", "Datum", "Art"},
                   full);
    }

    // Problems computeBwa finds go into the fixture's errors list, which a test reads afterwards.
    std::optional<BwaResult> run(const EvaluationPeriod& period, QString* error = nullptr)
    {
        BwaRequest r;
        r.period = period;
        r.fiscalYear = year;
        r.receivablesCollective = 1400;
        r.payablesCollective = 1600;
        r.currencyName = "EUR";
        Database j(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        NullProgress progress;
        QString problem;
        // A null error pointer is replaced by a local string, so computeBwa always gets somewhere
        // to write.
        auto out = computeBwa(j, r, errors, progress, error ? error : &problem);
        return out;
    }

    const DateRange year{QDate(2009, 1, 1), QDate(2009, 12, 31)};
    ErrorList errors;
};

TEST_F(BwaYear, AMonthBesideTheYearToDate)
{
    postOn({{1200, 8400, 1000, "2009-01-10"},
            {1200, 8400, 500, "2009-03-05"},
            {3200, 1200, 200, "2009-03-20"},
            {4200, 1200, 800, "2009-02-01"},
            {4100, 1200, 300, "2009-03-31"},
            {1200, 8400, 70, "2009-04-01"}});
    const auto march = run(monthEvaluationPeriod(2009, year, 3));
    ASSERT_TRUE(march);
    EXPECT_EQ(march->period, "März 2009");
    EXPECT_EQ(march->evaluation, "Auswertung in EUR");
    const std::pair<int, const char*> expected[] = {
        {1, "500.00"},   {3, "-200.00"},  {6, "300.00"},    {7, "0.00"},    {80, "500.00"},  {85, "300.00"},
        {87, "300.00"},  {101, "1500.00"}, {103, "-200.00"}, {106, "300.00"}, {107, "800.00"}, {185, "1300.00"},
        {187, "1100.00"}, {193, "0.00"},
    };
    const QStringList texts = march->table.texts();
    for (const auto& [n, text] : expected)
        EXPECT_EQ(texts[n], QString::fromLatin1(text)) << n;
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[100], "");
    EXPECT_EQ(texts[20], "");
}

TEST_F(BwaYear, TheWholeYearFillsBothHalvesAlike)
{
    postOn({{1200, 8400, 1000, "2009-01-10"}, {4200, 1200, 800, "2009-12-01"}, {1200, 8400, 5, "2009-07-01"}});
    const auto whole = run(fiscalYearEvaluationPeriod(2009, year));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->period, "Gesamtjahr 2009");
    const QStringList texts = whole->table.texts();
    EXPECT_EQ(texts[1], "1005.00");
    EXPECT_EQ(texts[7], "800.00");
    for (int n = 1; n < 100; ++n)
        EXPECT_EQ(texts[n], texts[100 + n]) << n;
}

TEST_F(BwaYear, AFreeRangeAccumulatesFromTheYearsStartAndMissingAccountsAreListed)
{
    // The month part sees only the 40 of May 15, the 9 of May 20 lying past the end; the year to
    // date runs from January 1 to May 16 and adds 1000 and the 1 credited to 8400 by account 4711,
    // giving 1041.
    postOn({{1200, 8400, 1000, "2009-01-10"}, {1200, 8400, 40, "2009-05-15"}, {1200, 8400, 9, "2009-05-20"},
            {4711, 8400, 1, "2009-02-02"}});
    QString error;
    const auto range = freeEvaluationPeriod(QDate(2009, 5, 10), QDate(2009, 5, 16), &error);
    ASSERT_TRUE(range);
    const auto r = run(*range);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->period, "von: 10.05.2009 bis: 16.05.2009");
    EXPECT_EQ(r->table.texts()[1], "40.00");
    EXPECT_EQ(r->table.texts()[101], "1041.00");
    // Found by the year-to-date computation only, still reported.
    EXPECT_TRUE(errors.lines().join('\n').contains("4711")) << errors.lines().join('\n').toStdString();
}

TEST_F(BwaYear, ThePrintJobCarriesTheTableAndItsResults)
{
    postOn({{1200, 8400, 1000, "2009-03-10"}, {4200, 1200, 250, "2009-03-11"}});
    const auto r = run(monthEvaluationPeriod(2009, year, 3));
    ASSERT_TRUE(r);
    ReportValues values;
    storeBwa(values, *r);
    const ReportContext context{state.Programmverzeichnis, state.Mandantverzeichnis, state.Jahrverzeichnis,
                                state.AktMandant, state.Buchungswaehrung, &values, {}};
    QString error;
    const auto job = buildBwaJob(context, "BWA.LST", &error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_EQ(job->kind, 20);
    EXPECT_EQ(job->variables.value("ZEITRAUM"), "März 2009");
    EXPECT_EQ(job->variables.value("AUSWERTUNG"), "Auswertung in EUR");
    EXPECT_EQ(job->variables.value("BWA.1"), "1000.00");
    EXPECT_EQ(job->variables.value("BWA.107"), "250.00");
    EXPECT_EQ(job->variables.value("BWA_ERGEBNIS1"), "750.00");
    EXPECT_EQ(job->variables.value("BWA_PROZENT7"), "25.00");
}

} // namespace
} // namespace kx::test
