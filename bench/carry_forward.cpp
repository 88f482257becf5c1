// Carrying a year with 5,000 accounts and 200,000 postings into the next
// year: period balances over all postings, the opening postings and the
// open items. Target: below three seconds.
#include "yeardata.h"

#include "common/errorlist.h"
#include "yearend/carryforward.h"
#include "books/fiscalyears.h"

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
    int written = 0;
    for (auto _ : st) {
        kx::ErrorList errors;
        const kx::CarryForwardResult r = kx::carryForward(data.state, options, data.ui, data.progress, errors);
        if (!r.ok) {
            st.SkipWithError("carry-forward");
            return;
        }
        written = r.postings;
    }
    kx::Database year(data.state.Jahrverzeichnis);
    st.counters["postings_read"] = year.scalar(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")).toDouble();
    st.counters["EB_written"] = written;
}
BENCHMARK(BM_CarryForward)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
