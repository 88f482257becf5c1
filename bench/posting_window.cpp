// The posting window on a generated year of 5,000 accounts and 100,000
// batch postings, offscreen:
// - opening TBuchen (settings, keys, ranges, texts, the list's first page
//   and a new record) and showing it: under 300 ms;
// - Enter on "&Buchen" with a typed posting until the new empty record is
//   ready (check, store, balances, list refresh): under 30 ms.
#include "yeardata.h"

#include "posting/postinglistmodel.h"
#include "posting/postingwindowscontext.h"
#include "posting/tbuchen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

struct WindowYear {
    bench::YearData data;
    std::unique_ptr<kx::gui::PostingWindowsContext> context;

    // Generates 5,000 accounts and 100,000 postings, then changes the year's database: every
    // posting gets Art 0, one MWST row with key 1 and 19 percent on account 1776 is added, the
    // accounts with Ebene0 = 0 and Ebene2 = 1 get that key, and account 1200 is added as the debit
    // account that the Enter benchmark types. The first failing statement returns false, and the
    // context is then never made.
    bool build()
    {
        if (!data.build(5000, 100000))
            return false;
        kx::Database year(data.state.Jahrverzeichnis, kx::Database::Mode::ExistingOnly);
        if (!year.exec(QStringLiteral("UPDATE BUCHUNG SET Art = 0"))
            || !year.exec(QStringLiteral("INSERT INTO MWST (MwSt_Satz, Name, MwSt, NMwSt, Steuerkonto, NSteuerkonto, "
                                         "CB_Index) VALUES (1, '19% USt', 19, 19, 1776, 1776, 0)"))
            || !year.exec(QStringLiteral("UPDATE KONTEN SET Steuersatz = 1 WHERE Ebene0 = 0 AND Ebene2 = 1"))
            || !year.exec(QStringLiteral("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2) "
                                         "VALUES (1200, 'Bank', 1, 9999, 9999)")))
            return false;
        // The context is built from the year's state, ui, clock and settings. It lives on the heap
        // inside this object, so it goes when teardown() destroys the WindowYear.
        context = std::make_unique<kx::gui::PostingWindowsContext>(
            kx::gui::PostingWindowsContext{data.state, data.ui, data.clock, data.settings});
        return true;
    }
};

// The two statics run the build once, on the first call, for both benchmarks. keepUntilTeardown()
// lets bench::teardown() in main destroy the year while QApplication still exists. A failed build
// ends the whole program instead of skipping one benchmark.
WindowYear& year()
{
    static WindowYear& y = bench::keepUntilTeardown<WindowYear>();
    static const bool built = y.build();
    if (!built)
        qFatal("the benchmark year could not be built");
    return y;
}

// Gives the seconds elapsed since from as a double, in the form SetIterationTime takes.
double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_OpenPostingWindow(benchmark::State& state)
{
    WindowYear& y = year();
    // The time is set inside the block, so destroying the window at its end is not measured.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            kx::gui::TBuchen w(*y.context, kx::gui::TBuchen::Batch);
            w.show();
            // Runs the events queued by show(), so the measured time covers the first paint and
            // list load as well as construction.
            QApplication::processEvents();
            state.SetIterationTime(seconds(start));
            benchmark::DoNotOptimize(w.listModel()->rowCount());
        }
    }
}
BENCHMARK(BM_OpenPostingWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EnterOnBuchenUntilNewRecord(benchmark::State& state)
{
    WindowYear& y = year();
    // One window serves all 200 iterations. Each iteration types a posting into it and expects the
    // next empty record back.
    kx::gui::TBuchen w(*y.context, kx::gui::TBuchen::Batch);
    w.show();
    QApplication::processEvents();
    auto* soll = w.findChild<QLineEdit*>(QStringLiteral("TSoll"));
    auto* haben = w.findChild<QLineEdit*>(QStringLiteral("THaben"));
    auto* amount = w.findChild<QLineEdit*>(QStringLiteral("Betrag"));
    auto* date = w.findChild<QLineEdit*>(QStringLiteral("DateEdit1"));
    auto* buchen = w.findChild<QPushButton*>(QStringLiteral("BT_Buchen"));
    int i = 0;
    for (auto _ : state) {
        date->setText(QStringLiteral("30.06.2009"));
        soll->setText(QStringLiteral("1200"));
        // The credit account cycles through 2000 + 5 * (i % 900). For example, i = 3 gives 2015.
        // Within 200 iterations the largest is 2995.
        haben->setText(QString::number(2000 + 5 * (i++ % 900)));
        amount->setText(QStringLiteral("119,00"));
        buchen->setFocus();
        // The clock starts after the fields are filled, so only the handling of Enter is timed.
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key press synchronously, so the check, store and refresh have
        // finished when it returns.
        QApplication::sendEvent(buchen, &enter);
        state.SetIterationTime(seconds(start));
        // A stored posting leaves an empty amount field and record number 0. Otherwise the texts
        // that the scripted questions received explain the skip.
        if (!amount->text().isEmpty() || w.currentBuchNr() != 0)
            state.SkipWithError(("the posting was not stored: " + y.data.ui.texts().join(QStringLiteral(" | ")))
                                    .toStdString()
                                    .c_str());
    }
}
BENCHMARK(BM_EnterOnBuchenUntilNewRecord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    // The platform must be set before QApplication exists, so widgets work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after Shutdown but before app is destroyed, as teardown.h requires.
    bench::teardown();
    return 0;
}
