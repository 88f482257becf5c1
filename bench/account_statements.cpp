// Account statements of a year with 5,000 accounts and 200,000 postings:
// the preparation (opening balances of the postings before the period, the
// totals of every account from one read) with the lines read account by
// account (AccountStatementReader), and the print job laid out page by page
// through the report engine.
#include "yeardata.h"

#include "books/fiscalyearbounds.h"
#include "common/errorlist.h"
#include "reportdata/reportlocations.h"
#include "reports/accountstatements.h"
#include "reports/printrun.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Built once for all three measurements (the generator numbers at most
// 5,000 accounts without clashes); nothing when it cannot be built.
bench::YearData* year()
{
    static bench::YearData& data = bench::keepUntilTeardown<bench::YearData>();
    static const bool built = data.build(5000, 200000);
    return built ? &data : nullptr;
}

kx::StatementRequest request(int fromMonth)
{
    const kx::DateRange fiscal{QDate(2009, 1, 1), QDate(2009, 12, 31)};
    kx::StatementRequest r;
    // The second half of the year: half the postings make the opening balances.
    r.period = *kx::freeEvaluationPeriod(QDate(2009, fromMonth, 1), fiscal.last, nullptr);
    r.receivablesCollective = 1400;
    r.payablesCollective = 1600;
    return r;
}

void BM_PrepareAllAccounts(benchmark::State& st)
{
    bench::YearData* built = year();
    if (!built) {
        st.SkipWithError("data");
        return;
    }
    bench::YearData& data = *built;
    kx::Database db(data.state.Jahrverzeichnis, kx::Database::Mode::ExistingOnly);
    const kx::StatementRequest r = request(7);
    qint64 accounts = 0, lines = 0;
    for (auto _ : st) {
        kx::ErrorList errors;
        QString error;
        const auto result = kx::prepareAccountStatements(db, r, errors, data.progress, &error);
        if (!result) {
            st.SkipWithError("prepare");
            return;
        }
        accounts = result->accounts.size();
        // The lines, read as a print or the command line reads them.
        lines = 0;
        kx::AccountStatementReader reader(data.state.Jahrverzeichnis, *result);
        while (reader.nextAccount())
            while (reader.nextLine())
                ++lines;
        if (!reader.error().isEmpty()) {
            st.SkipWithError("lines");
            return;
        }
    }
    st.counters["accounts"] = double(accounts);
    st.counters["lines"] = double(lines);
}
BENCHMARK(BM_PrepareAllAccounts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PrepareOneAccount(benchmark::State& st)
{
    bench::YearData* built = year();
    if (!built) {
        st.SkipWithError("data");
        return;
    }
    bench::YearData& data = *built;
    kx::Database db(data.state.Jahrverzeichnis, kx::Database::Mode::ExistingOnly);
    kx::StatementRequest r = request(7);
    r.range = kx::StatementRange{QStringLiteral("2010"), QStringLiteral("2010")};
    for (auto _ : st) {
        kx::ErrorList errors;
        QString error;
        if (!kx::prepareAccountStatements(db, r, errors, data.progress, &error)) {
            st.SkipWithError("prepare");
            return;
        }
    }
}
BENCHMARK(BM_PrepareOneAccount)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void printJob(benchmark::State& st, bool layOut)
{
    bench::YearData* built = year();
    if (!built) {
        st.SkipWithError("data");
        return;
    }
    bench::YearData& data = *built;
    kx::Database db(data.state.Jahrverzeichnis, kx::Database::Mode::ExistingOnly);
    kx::ErrorList errors;
    QString error;
    const auto result = kx::prepareAccountStatements(db, request(7), errors, data.progress, &error);
    if (!result) {
        st.SkipWithError("prepare");
        return;
    }
    kx::ReportValues values;
    const kx::ReportContext context{data.state.Programmverzeichnis, data.state.Mandantverzeichnis,
                                    data.state.Jahrverzeichnis, data.state.AktMandant, 0, &values, {}};
    const QString project = QDir(QStringLiteral(KONTORIX_BENCH_SHARE_DIR)).filePath(QStringLiteral("reports"));
    int pages = 0;
    for (auto _ : st) {
        const auto job = kx::buildAccountStatementJob(context, *result, QStringLiteral("Juli 2009"), false, &error);
        kx::ReportJob engine;
        if (!job || !kx::runPrintJob(*job, project, engine, &error)) {
            st.SkipWithError("print");
            return;
        }
        pages = engine.pageCount();
        for (int p = 0; layOut && p < pages; ++p)
            benchmark::DoNotOptimize(engine.page(p).items.size());
    }
    st.counters["pages"] = pages;
}

// Paginating only (what the preview needs before it shows page one) ...
void BM_PrintJobPaginated(benchmark::State& st) { printJob(st, false); }
BENCHMARK(BM_PrintJobPaginated)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// ... and every page laid out (what a PDF of all pages needs before painting).
void BM_PrintJobLaidOut(benchmark::State& st) { printJob(st, true); }
BENCHMARK(BM_PrintJobLaidOut)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
