// The "Buchungsjournal" window on a generated year of 1,000,000 postings,
// offscreen: opening it until the list and its totals are shown, and
// Ctrl+End to the newest posting. The window holds the numbers of the
// listed postings and reads whole records a page at a time, so the
// process's peak resident memory (reported as a counter) stays far below
// what a year of records would take.
#include "yeardata.h"

#include "posting/postingwindowscontext.h"
#include "reports/tkonto_journal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

namespace {

constexpr int kPostings = 1000000;

struct WindowYear {
    bench::YearData data;
    std::unique_ptr<kx::gui::PostingWindowsContext> context;

    bool build()
    {
        if (!data.build(5000, kPostings))
            return false;
        context = std::make_unique<kx::gui::PostingWindowsContext>(
            kx::gui::PostingWindowsContext{data.state, data.ui, data.clock, data.settings});
        return true;
    }
};

WindowYear& year()
{
    static WindowYear& y = bench::keepUntilTeardown<WindowYear>();
    static const bool built = y.build();
    if (!built)
        qFatal("the benchmark year could not be built");
    return y;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_OpenJournalWindowAndGoToTheEnd(benchmark::State& state)
{
    WindowYear& y = year();
    const double before = peakMb();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        kx::gui::TKonto_Journal w(*y.context, kx::JournalMode::Postings, kx::JournalScope::All);
        w.show();
        while (w.rowCount() == 0 && seconds(start) < 120)
            QApplication::processEvents();
        const double opened = seconds(start);
        auto* grid = w.findChild<QTableView*>(QStringLiteral("DBGrid_Journal"));
        grid->setFocus();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(grid, &end);
        QApplication::processEvents();
        state.SetIterationTime(seconds(start));
        state.counters["open_s"] = opened;
        if (w.rowCount() != kPostings || w.currentRow() != kPostings - 1)
            state.SkipWithError("the window did not list the year or reach its end");
    }
    state.counters["year_built_peak_MB"] = before;
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_OpenJournalWindowAndGoToTheEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::teardown();
    return 0;
}
