// Balance sheet and profit and loss of a year of a million postings: the
// period balances over every posting, then the statement from the
// classification, each under 3 s.
#include "yeardata.h"

#include "common/errorlist.h"
#include "reports/balancesheet.h"
#include "reports/profitandloss.h"
#include "reports/statementrun.h"

#include <benchmark/benchmark.h>

namespace {

// The year is built once, on first use. The build result is not checked here, so a failed build
// shows up as prepare() failing and the "balances" skip.
bench::YearData& millionYear()
{
    static bench::YearData& y = bench::keepUntilTeardown<bench::YearData>();
    static const bool built = y.build(5000, 1000000);
    (void)built;
    return y;
}

// Opens the year and runs prepareStatement over period, where std::nullopt means every posting. It
// returns nothing on failure, and the error text is dropped.
std::optional<kx::StatementData> prepare(bench::YearData& y, const std::optional<kx::DateRange>& period)
{
    kx::Database year(y.state.Jahrverzeichnis, kx::Database::Mode::ExistingOnly);
    kx::StatementData data;
    kx::ErrorList errors;
    kx::NullProgress progress;
    QString error;
    if (!kx::prepareStatement(year, {period, 1400, 1600, nullptr}, data, errors, progress, &error))
        return std::nullopt;
    return data;
}

void BM_BalanceSheetOfAMillionPostings(benchmark::State& st)
{
    bench::YearData& y = millionYear();
    for (auto _ : st) {
        // Preparation runs inside the loop, so every iteration reads all million postings again
        // before the balance sheet is built.
        const auto data = prepare(y, std::nullopt);
        if (!data) {
            st.SkipWithError("balances");
            return;
        }
        const kx::BalanceSheet sheet = kx::buildBalanceSheet(*data, {3, true}, {});
        benchmark::DoNotOptimize(sheet.assets);
    }
    // Counts a million postings per iteration. For example, 3 iterations report 3,000,000 items.
    st.SetItemsProcessed(st.iterations() * 1000000);
}
// Real time, because the work is mostly reading the database and not CPU time in this thread.
BENCHMARK(BM_BalanceSheetOfAMillionPostings)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ProfitAndLossOfAMillionPostings(benchmark::State& st)
{
    bench::YearData& y = millionYear();
    for (auto _ : st) {
        const auto data = prepare(y, std::nullopt);
        if (!data) {
            st.SkipWithError("balances");
            return;
        }
        const kx::ProfitAndLoss pl = kx::buildProfitAndLoss(*data, {3, true}, kx::ProfitAndLossMode::Statement, {});
        benchmark::DoNotOptimize(pl.result);
    }
    st.SetItemsProcessed(st.iterations() * 1000000);
}
BENCHMARK(BM_ProfitAndLossOfAMillionPostings)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One month: the selection reads only that month's postings.
void BM_ProfitAndLossOfAMonth(benchmark::State& st)
{
    bench::YearData& y = millionYear();
    for (auto _ : st) {
        // June 2009 only. It uses the same year as the full-year runs, so the two timings can be
        // compared.
        const auto data = prepare(y, kx::DateRange{QDate(2009, 6, 1), QDate(2009, 6, 30)});
        if (!data) {
            st.SkipWithError("balances");
            return;
        }
        // Uses false as the second option, unlike the full-year statement's true.
        const kx::ProfitAndLoss pl = kx::buildProfitAndLoss(*data, {3, false}, kx::ProfitAndLossMode::Statement, {});
        benchmark::DoNotOptimize(pl.result);
    }
}
BENCHMARK(BM_ProfitAndLossOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
