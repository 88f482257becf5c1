// The posting journal of a year with 10,000 postings: read with its totals,
// turned into the print job and written as PDF (target under 5 s); and the
// account journal of the input-tax account (the list the window shows).
// Its own main: painting needs a graphical application (offscreen).
#include "yeardata.h"

#include "report/reportjob.h"
#include "report/reportrender.h"
#include "reports/journal.h"
#include "reports/printrun.h"

#include <QDir>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPostings = 10000;

// The year of 500 accounts is built on the first call and then shared. A failed build ends the
// whole process through qFatal, so neither benchmark runs without data.
bench::YearData& year()
{
    static bench::YearData& data = bench::keepUntilTeardown<bench::YearData>();
    static const bool built = data.build(500, kPostings);
    if (!built)
        qFatal("the benchmark year could not be built");
    return data;
}

// Each iteration opens its own read-only connection, reads the whole journal with a default
// filter, lays it out and exports it. Every run overwrites the same PDF in the temporary
// directory.
void BM_PostingJournalToPdf(benchmark::State& state)
{
    bench::YearData& data = year();
    QTemporaryDir out;
    kx::ReportValues values;
    values.period = QStringLiteral("Gesamtjahr 2009");
    const kx::ReportContext context{data.state.Programmverzeichnis, data.state.Mandantverzeichnis,
                                    data.state.Jahrverzeichnis, data.state.AktMandant, data.state.Buchungswaehrung,
                                    &values, {}};
    for (auto _ : state) {
        kx::Database db(data.state.Jahrverzeichnis, kx::Database::Mode::ReadOnly);
        kx::JournalFilter filter;
        QString error;
        const auto list = kx::readJournal(db, filter, nullptr, &error);
        // Anything other than exactly kPostings rows counts as a failure, not just a failed read.
        if (!list || list->rows.size() != kPostings) {
            state.SkipWithError("the journal could not be read");
            return;
        }
        const auto job = kx::buildJournalPrintJob(context, filter, *list, &error);
        kx::ReportJob engine;
        if (!job || !kx::runPrintJob(*job, QDir(QStringLiteral(KONTORIX_BENCH_SHARE_DIR)).filePath(QStringLiteral("reports")),
                                     engine, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        kx::ReportError written;
        // A failed export records the error without returning, so the page counter is still set.
        if (!kx::exportReportPdf(engine, out.filePath(QStringLiteral("journal.pdf")), &written))
            state.SkipWithError(qPrintable(written.text));
        state.counters["pages"] = engine.pageCount();
    }
}
BENCHMARK(BM_PostingJournalToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AccountJournalList(benchmark::State& state)
{
    bench::YearData& data = year();
    for (auto _ : state) {
        kx::Database db(data.state.Jahrverzeichnis, kx::Database::Mode::ReadOnly);
        kx::JournalFilter filter;
        filter.mode = kx::JournalMode::Account;
        filter.account = 1576;
        QString error;
        const auto list = kx::readJournal(db, filter, nullptr, &error);
        // Only the list is timed here, with no print. A list without totals is treated as a
        // failure.
        if (!list || !list->totals)
            state.SkipWithError("the account journal could not be read");
        else
            state.counters["rows"] = double(list->rows.size());
    }
}
BENCHMARK(BM_AccountJournalList)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is set only when the variable is empty, so a caller can choose another platform.
    // The application must exist before any benchmark paints, and teardown runs after Shutdown to
    // release the shared year.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::teardown();
    return 0;
}
