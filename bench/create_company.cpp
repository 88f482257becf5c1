// Creating a company with a full chart of accounts (SKR 03, about 1300
// accounts and its VAT keys): record, directories, company and year tables.
// Target: below one second.
#include "support/benchsession.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CreateCompanyWithFullChart(benchmark::State& st)
{
    bench::BenchSession b;
    if (!b.started) {
        st.SkipWithError("data root");
        return;
    }
    for (auto _ : st) {
        const kx::CompanyResult made = b.createSkr03Company();
        if (!made.ok) {
            st.SkipWithError("create");
            return;
        }
    }
}
BENCHMARK(BM_CreateCompanyWithFullChart)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
