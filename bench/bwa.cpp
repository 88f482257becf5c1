// The business analysis over a generated year of 5,000 accounts and
// 1,000,000 postings, every P&L account on a BWA line: the whole fiscal
// year (one period computation serves both halves) and December (the month,
// then the year to date), each within 3 s.
#include "yeardata.h"

#include "common/errorlist.h"
#include "reports/bwa.h"

#include <benchmark/benchmark.h>

namespace {

struct BwaYear {
    bench::YearData data;
    std::unique_ptr<kx::Database> year;
    std::optional<kx::BwaSetup> setup;

    bool build()
    {
        if (!data.build(5000, 1000000))
            return false;
        year = std::make_unique<kx::Database>(data.state.Jahrverzeichnis, kx::Database::Mode::ExistingOnly);
        // Revenue on lines 1..5 and 33..40, expenses on 6..19 and 30..32.
        if (!year->exec(QStringLiteral("UPDATE KONTEN SET BWA = CASE WHEN Ebene2 = 1 THEN 1 + Kontonummer % 5 "
                                       "ELSE 6 + Kontonummer % 14 END WHERE Ebene0 = 0")))
            return false;
        QString error;
        setup = kx::readBwaSetup(data.state, &error);
        return setup.has_value();
    }
};

BwaYear& sharedYear()
{
    static BwaYear& y = bench::keepUntilTeardown<BwaYear>();
    static const bool built = y.build();
    if (!built)
        y.setup.reset();
    return y;
}

void runBwa(benchmark::State& st, const kx::EvaluationPeriod& period)
{
    for (auto _ : st) {
        kx::ErrorList hints;
        QString error;
        const auto r = kx::computeBwa(*sharedYear().year, kx::bwaRequest(*sharedYear().setup, period, false), hints,
                                      sharedYear().data.progress, &error);
        if (!r) {
            st.SkipWithError("computation failed");
            return;
        }
        benchmark::DoNotOptimize(r->table.entries[85]);
    }
}

void BM_BwaFiscalYear(benchmark::State& st)
{
    BwaYear& y = sharedYear();
    if (!y.setup) {
        st.SkipWithError("data");
        return;
    }
    runBwa(st, kx::fiscalYearEvaluationPeriod(2009, y.setup->fiscalYear));
}

void BM_BwaDecemberAndYearToDate(benchmark::State& st)
{
    BwaYear& y = sharedYear();
    if (!y.setup) {
        st.SkipWithError("data");
        return;
    }
    runBwa(st, kx::monthEvaluationPeriod(2009, y.setup->fiscalYear, 12));
}

} // namespace

BENCHMARK(BM_BwaFiscalYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BwaDecemberAndYearToDate)->Unit(benchmark::kMillisecond)->Iterations(3);
