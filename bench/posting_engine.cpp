// The posting engine on a generated year of 5,000 accounts:
// - one user action at a time (check, number range, open item, balances, its
//   own committed transaction) against a bare one-row insert and commit into
//   the same database, alternating: the engine should reach at least half
//   that rate;
// - an import of 10,000 postings in one transaction: at least 20,000 a second
//   (bank lines with their document numbers; invoices that open items and
//   draw their numbers are measured beside it);
// - recomputing all balances and a month's period balances over 1,000,000
//   postings against a plain scan of BUCHUNG that sums per account in C++:
//   within twice its time.
#include "yeardata.h"

#include "common/errorlist.h"
#include "posting/balances.h"
#include "posting/postingengine.h"

#include <QHash>
#include <chrono>
#include <benchmark/benchmark.h>

namespace {

struct PostingYear {
    bench::YearData data;
    std::unique_ptr<kx::Database> year;
    std::optional<kx::PostingSettings> settings;
    kx::ErrorList hints;
    kx::PostingHooks hooks;

    bool build(int postings)
    {
        if (!data.build(5000, postings))
            return false;
        year = std::make_unique<kx::Database>(data.state.Jahrverzeichnis, kx::Database::Mode::ExistingOnly);
        if (!year->exec(QStringLiteral("INSERT INTO MWST (MwSt_Satz, Name, MwSt, NMwSt, Steuerkonto, NSteuerkonto, "
                                       "CB_Index) VALUES (1, '19% USt', 19, 19, 1776, 1776, 0)"))
            || !year->exec(QStringLiteral("UPDATE KONTEN SET Steuersatz = 1 WHERE Ebene0 = 0 AND Ebene2 = 1"))
            || !year->exec(QStringLiteral("INSERT INTO Belegnr (Beleg, Nummer) VALUES ('RE', 0)"))
            || !year->exec(QStringLiteral("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2) "
                                          "VALUES (1200, 'Bank', 1, 9999, 9999)")))
            return false;
        QString error;
        settings = kx::readPostingSettings(data.state, &error);
        return settings.has_value();
    }

    // An invoice to a customer on a revenue account: number from the range,
    // open item, tax account and four balance movements.
    kx::StoreRequest invoice(int i) const
    {
        kx::StoreRequest r;
        r.posting.soll = 10003 + 5 * (i % 900);
        r.posting.haben = 2000 + 5 * (i % 900);
        r.posting.buchungstext = QStringLiteral("Rechnung");
        r.inputs.rangeName = QStringLiteral("RE");
        r.inputs.amountText = QString::number(100 + i % 997) + QStringLiteral(",19");
        r.inputs.dateText = QStringLiteral("2009-06-30");
        return r;
    }
};

// Both in one loop, one after the other, so that the disk's mood counts for
// both alike: the rates and their ratio are the counters.
void BM_StoreOnePostingPerActionVersusBareInsert(benchmark::State& st)
{
    PostingYear y;
    if (!y.build(100000)) {
        st.SkipWithError("data");
        return;
    }
    kx::PostingEngine engine(*y.year, *y.settings, y.data.ui, y.hooks, y.data.clock, y.hints);
    using Clock = std::chrono::steady_clock;
    Clock::duration bare{}, stored{};
    int i = 0;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        y.year->transaction();
        y.year->execDirect(QStringLiteral("INSERT INTO BUCHUNG (Soll, Haben, Brutto, Datum) VALUES (?, ?, ?, ?)"),
                           {1200, 2000, 1.5, QStringLiteral("2009-06-30")});
        y.year->commit();
        const auto t1 = Clock::now();
        if (engine.store(y.invoice(i++)).status != kx::StoreStatus::Stored) {
            st.SkipWithError("store");
            return;
        }
        bare += t1 - t0;
        stored += Clock::now() - t1;
    }
    const double n = double(st.iterations());
    const double bareRate = n / std::chrono::duration<double>(bare).count();
    const double storeRate = n / std::chrono::duration<double>(stored).count();
    st.counters["bare_per_s"] = bareRate;
    st.counters["store_per_s"] = storeRate;
    st.counters["ratio"] = storeRate / bareRate;
}
BENCHMARK(BM_StoreOnePostingPerActionVersusBareInsert)->Unit(benchmark::kMicrosecond)->MinTime(5.0);

// Ten thousand requests of makeRequest(i) stored in one batch transaction per
// iteration, no questions.
template <typename MakeRequest>
void importInBatches(benchmark::State& st, MakeRequest makeRequest)
{
    PostingYear y;
    if (!y.build(100000)) {
        st.SkipWithError("data");
        return;
    }
    kx::PostingEngine engine(*y.year, *y.settings, y.data.ui, y.hooks, y.data.clock, y.hints);
    int n = 0;
    for (auto _ : st) {
        engine.beginBatch();
        for (int i = 0; i < 10000; ++i) {
            const kx::StoreResult res = engine.storeInBatch(makeRequest(y, ++n));
            if (res.status != kx::StoreStatus::Stored) {
                const QString why = res.error + y.data.ui.texts().join(QStringLiteral(" / "));
                st.SkipWithError(why.toStdString().c_str());
                engine.rollbackBatch();
                return;
            }
        }
        if (!engine.commitBatch()) {
            st.SkipWithError("commit");
            return;
        }
    }
    st.SetItemsProcessed(st.iterations() * 10000);
}

// An import: bank statement lines against revenue with their own document
// numbers (each the next of its range).
void BM_ImportTenThousandInOneTransaction(benchmark::State& st)
{
    importInBatches(st, [](const PostingYear& y, int n) {
        kx::StoreRequest r = y.invoice(n);
        r.posting.soll = 1200;
        r.posting.buchungsnummer = QStringLiteral("RE") + QString::number(n);
        return r;
    });
}
BENCHMARK(BM_ImportTenThousandInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same with invoices to customers: each opens its item, and the number
// is drawn from the range.
void BM_ImportTenThousandInvoicesWithOpenItems(benchmark::State& st)
{
    importInBatches(st, [](const PostingYear& y, int n) { return y.invoice(n); });
}
BENCHMARK(BM_ImportTenThousandInvoicesWithOpenItems)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The million-posting year is built once for the three scans.
PostingYear& millionYear()
{
    static PostingYear& y = bench::keepUntilTeardown<PostingYear>();
    static const bool built = y.build(1000000);
    (void)built;
    return y;
}

// The floor: every posting read and its gross amount summed per account.
void BM_PlainScanWithAccumulation(benchmark::State& st)
{
    PostingYear& y = millionYear();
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

void BM_RecomputeAllBalances(benchmark::State& st)
{
    PostingYear& y = millionYear();
    for (auto _ : st) {
        kx::ScriptedQuestions yes({0});
        kx::ErrorList errors;
        kx::NullProgress progress;
        if (!kx::recomputeRunningBalances(*y.year, 1400, 1600, yes, errors, progress)) {
            st.SkipWithError("recompute");
            return;
        }
    }
    st.SetItemsProcessed(st.iterations() * 1000000);
}
BENCHMARK(BM_RecomputeAllBalances)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PeriodBalancesOfAMonth(benchmark::State& st)
{
    PostingYear& y = millionYear();
    for (auto _ : st) {
        kx::ErrorList errors;
        kx::NullProgress progress;
        if (!kx::computePeriodBalances(*y.year, {}, QDate(2009, 6, 1), QDate(2009, 6, 30), 1400, 1600, errors,
                                       progress)) {
            st.SkipWithError("period");
            return;
        }
    }
    st.SetItemsProcessed(st.iterations() * 1000000);
}
BENCHMARK(BM_PeriodBalancesOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
