// The VAT pre-return over a generated year of 5,000 accounts and 1,000,000
// postings, a third of them with input tax, revenue accounts on line 81:
// the whole fiscal year and December, each within 3 s.
#include "yeardata.h"

#include "common/errorlist.h"
#include "vat/vatreturn.h"

#include <benchmark/benchmark.h>

namespace {

// Holds the generated year and one open connection to it. Every iteration of both VAT benchmarks
// reuses that connection.
struct VatYear {
    bench::YearData data;
    std::unique_ptr<kx::Database> year;

    // After generating 5,000 accounts and a million postings, it sets UST-POS 81 on the accounts
    // with Ebene0 = 0 and Ebene2 = 1, and 66 on account 1576. The && skips the second update when
    // the first fails.
    bool build()
    {
        if (!data.build(5000, 1000000))
            return false;
        year = std::make_unique<kx::Database>(data.state.Jahrverzeichnis, kx::Database::Mode::ExistingOnly);
        return year->exec(QStringLiteral("UPDATE KONTEN SET \"UST-POS\" = 81 WHERE Ebene0 = 0 AND Ebene2 = 1")) &&
               year->exec(QStringLiteral("UPDATE KONTEN SET \"UST-POS\" = 66 WHERE Kontonummer = 1576"));
    }
};

// Returns nullptr when the one-time build failed, so each benchmark skips instead of ending the
// program.
VatYear* sharedYear()
{
    static VatYear& y = bench::keepUntilTeardown<VatYear>();
    static const bool built = y.build();
    return built ? &y : nullptr;
}

// std::nullopt as the range means the whole fiscal year. Both benchmarks use the accrual method. A
// result with zero postings counts as a failure, so an empty selection cannot pass as a fast run.
void runVatReturn(benchmark::State& st, std::optional<kx::DateRange> range)
{
    VatYear* y = sharedYear();
    if (!y) {
        st.SkipWithError("data");
        return;
    }
    for (auto _ : st) {
        kx::ErrorList hints;
        QString error;
        const auto r = kx::computeVatReturn(*y->year, {range, kx::TaxationMethod::Accrual}, hints, y->data.ui,
                                            y->data.progress, &error);
        if (!r || r->postings == 0) {
            st.SkipWithError("computation failed");
            return;
        }
        // Keeps the computed payable amount used, so the computation is not optimised away.
        benchmark::DoNotOptimize(r->payable);
    }
}

void BM_VatReturnFiscalYear(benchmark::State& st) { runVatReturn(st, std::nullopt); }

void BM_VatReturnDecember(benchmark::State& st)
{
    runVatReturn(st, kx::DateRange{QDate(2009, 12, 1), QDate(2009, 12, 31)});
}

} // namespace

BENCHMARK(BM_VatReturnFiscalYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VatReturnDecember)->Unit(benchmark::kMillisecond)->Iterations(3);
