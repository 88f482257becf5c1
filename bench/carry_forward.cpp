// Carrying a year with 5,000 accounts and 200,000 postings into the next
// year: period balances over all postings, the opening postings and the
// open items. Target: below three seconds.
#include "yeardata.h"

#include "common/errorlist.h"
#include "datastore/carryforward.h"
#include "datastore/fiscalyears.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_CarryForward(benchmark::State& st)
{
    bench::YearData data;
    if (!data.build(5000, 200000) || !kx::createFiscalYear(data.state, 2010, data.ui, data.progress).ok) {
        st.SkipWithError("data");
        return;
    }
    const kx::CarryForwardOptions options{9000, 800, false, {}};
    for (auto _ : st) {
        kx::ErrorList errors;
        if (!kx::carryForward(data.state, options, data.ui, data.progress, errors).ok) {
            st.SkipWithError("carry-forward");
            return;
        }
    }
}
BENCHMARK(BM_CarryForward)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
