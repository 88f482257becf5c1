// The recapitulative statement of a year with 50,000 postings, a fifth of the
// revenue accounts on line 41 or 42 and every debtor with an EU VAT id: the
// quarter's list read through the join, then its XML and CSV texts.
#include "yeardata.h"

#include "reports/recapitulative.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPostings = 50000;

// Built once: 500 accounts and 50,000 postings. Then, among the accounts with Ebene0 = 0 and
// Ebene2 = 1 whose number is divisible by 5, even numbers get UST-POS 41 and odd ones 42 (8400
// gives 41, 8405 gives 42). Each Ebene0 = 4 account gets an ADRESSEN row whose EGID is 'AT U'
// followed by its number. The && skips the insert when the update fails.
bench::YearData& year()
{
    static bench::YearData& data = bench::keepUntilTeardown<bench::YearData>();
    static const bool built = [] {
        if (!data.build(500, kPostings))
            return false;
        kx::Database j(data.state.Jahrverzeichnis);
        return j.exec(QStringLiteral("UPDATE KONTEN SET \"UST-POS\" = CASE WHEN Kontonummer % 2 = 0 THEN 41 ELSE 42 END "
                                     "WHERE Ebene0 = 0 AND Ebene2 = 1 AND Kontonummer % 5 = 0"))
               && j.exec(QStringLiteral("INSERT INTO ADRESSEN (KNummer, Kontonummer, EGID) "
                                        "SELECT Kontonummer, Kontonummer, 'AT U' || Kontonummer FROM KONTEN WHERE Ebene0 = 4"));
    }();
    if (!built)
        qFatal("the benchmark year could not be built");
    return data;
}

// January to March 2009, the quarter that BM_RecapitulativeQuarter reads.
const kx::DateRange kFirstQuarter{QDate(2009, 1, 1), QDate(2009, 3, 31)};

void BM_RecapitulativeQuarter(benchmark::State& state)
{
    bench::YearData& data = year();
    for (auto _ : state) {
        // A fresh read-only connection per iteration, so opening it is timed along with the read.
        kx::Database db(data.state.Jahrverzeichnis, kx::Database::Mode::ReadOnly);
        QString error;
        const auto rows = kx::readRecapitulative(db, kFirstQuarter, &error);
        if (!rows) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // Reports how many rows the quarter produced, so a change in the data shows next to the
        // time.
        state.counters["rows"] = double(rows->size());
    }
}
BENCHMARK(BM_RecapitulativeQuarter)->Unit(benchmark::kMillisecond);

void BM_RecapitulativeFiles(benchmark::State& state)
{
    bench::YearData& data = year();
    kx::Database db(data.state.Jahrverzeichnis, kx::Database::Mode::ReadOnly);
    QString error;
    // Reads the whole year once, outside the loop, so only building the XML and CSV texts is
    // timed.
    const auto rows = kx::readRecapitulative(db, std::nullopt, &error);
    if (!rows) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    kx::RecapCompany company;
    company.firma1 = QStringLiteral("Bench GmbH");
    company.year = 2009;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kx::recapXml(company, QStringLiteral("Gesamtjahr 2009"), false, *rows));
        benchmark::DoNotOptimize(kx::recapCsv(*rows));
    }
    state.counters["rows"] = double(rows->size());
}
BENCHMARK(BM_RecapitulativeFiles)->Unit(benchmark::kMillisecond);

} // namespace
