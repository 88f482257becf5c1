// Creating the next year of a year with 5,000 accounts: the year record and
// directory, the taken-over tables with their records, the rest from
// start_jahr. Target: below one second.
#include "yeardata.h"

#include "books/fiscalyears.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CreateYear(benchmark::State& st)
{
    bench::YearData data;
    if (!data.build(5000, 0)) {
        st.SkipWithError("data");
        return;
    }
    int year = 2010;
    for (auto _ : st) {
        if (!kx::createFiscalYear(data.state, year++, data.ui, data.progress).ok) {
            st.SkipWithError("create");
            return;
        }
    }
}
BENCHMARK(BM_CreateYear)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
