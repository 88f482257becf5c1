// The balance list over a year of 5,000 accounts and 1,000,000 postings:
// "&Auswertung starten" for a quarter (the period balances of every
// account from all postings, then the list of all accounts read back),
// against the plain scan of BUCHUNG that sums per account in C++, in the
// same run. Target: under 3 s and within 3x of the scan.
#include "yeardata.h"

#include "common/errorlist.h"
#include "posting/balances.h"
#include "reports/balancelist.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace {

struct ListYear {
    bench::YearData data;
    std::unique_ptr<kx::Database> year;
    bool ok = false;
};

ListYear& millionYear()
{
    static ListYear& y = bench::keepUntilTeardown<ListYear>();
    static const bool built = [] {
        y.ok = y.data.build(5000, 1000000);
        if (y.ok)
            y.year = std::make_unique<kx::Database>(y.data.state.Jahrverzeichnis, kx::Database::Mode::ExistingOnly);
        return y.ok;
    }();
    (void)built;
    return y;
}

// The floor: every posting read and its gross amount summed per account.
void BM_PlainScanWithAccumulation(benchmark::State& st)
{
    ListYear& y = millionYear();
    if (!y.ok) {
        st.SkipWithError("year");
        return;
    }
    for (auto _ : st) {
        QHash<qint64, kx::Amount> sums;
        const bool ok = y.year->forEachRow(
            QStringLiteral("SELECT Soll, Haben, Brutto, Netto, USTBetrag, USTSollKonto, USTHabenKonto, Datum FROM BUCHUNG"),
            {}, [&](const QSqlQuery& q) {
                const kx::Amount gross = kx::Amount::fromDouble(q.value(2).toDouble());
                sums[q.value(0).toLongLong()] += gross;
                sums[q.value(1).toLongLong()] -= gross;
            });
        benchmark::DoNotOptimize(ok);
    }
    st.SetItemsProcessed(st.iterations() * 1000000);
}
BENCHMARK(BM_PlainScanWithAccumulation)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A quarter: postings before it go into the carry-forward, later ones are skipped.
void BM_BalanceListOfAQuarter(benchmark::State& st)
{
    ListYear& y = millionYear();
    if (!y.ok) {
        st.SkipWithError("year");
        return;
    }
    const kx::DateRange fiscal{QDate(2009, 1, 1), QDate(2009, 12, 31)};
    const kx::EvaluationPeriod period = kx::quarterEvaluationPeriod(2009, fiscal, 1);
    qsizetype listed = 0;
    for (auto _ : st) {
        kx::ErrorList errors;
        kx::NullProgress progress;
        if (!kx::computeBalanceListBalances(*y.year, period, 1400, 1600, nullptr, errors, progress)) {
            st.SkipWithError("period balances");
            return;
        }
        QString error;
        const auto rows = kx::readBalanceList(*y.year, kx::BalanceListRequest{}, &error);
        if (!rows) {
            st.SkipWithError("list");
            return;
        }
        listed = rows->size();
    }
    st.counters["Konten"] = double(listed);
    st.SetItemsProcessed(st.iterations() * 1000000);
}
BENCHMARK(BM_BalanceListOfAQuarter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
