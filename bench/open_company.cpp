// Opening a company-year whose tables are up to date: re-pointing the three
// connections, the company record, the structure check that finds nothing to
// do, the year record. Target: below 50 ms.
#include "support/benchsession.h"

#include <benchmark/benchmark.h>

namespace {

void BM_OpenCompanyYear(benchmark::State& st)
{
    bench::BenchSession b;
    if (!b.started) {
        st.SkipWithError("data root");
        return;
    }
    const kx::CompanyResult made = b.createSkr03Company();
    if (!made.ok || !b.session.chooseCompany(made.mandant).ok()) {
        st.SkipWithError("company");
        return;
    }
    for (auto _ : st) {
        const kx::OpenedYear opened = b.session.openCompanyYear(made.yearDir);
        benchmark::DoNotOptimize(opened.status);
    }
}
BENCHMARK(BM_OpenCompanyYear)->Unit(benchmark::kMillisecond);

} // namespace
