// The report engine on a posting journal of 10,000 records: the whole PDF
// (target under 5 s) and the first page ready for the preview (under 1 s).
// Its own main: painting needs a graphical application (offscreen).
#include "report/reportjob.h"
#include "report/reportrender.h"

#include "support/teardown.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 10000;

// Fills the job in the order it needs: the variables between defineVariableStart and start, then
// print, then each record's fields between defineFieldStart and printRecord, then end. A layout
// that fails to start ends the program with its error text.
void feedJournal(kx::ReportJob& job)
{
    job.defineVariableStart();
    job.defineVariable(QStringLiteral("FIRMA_FIRMA1"), QStringLiteral("Muster Handels GmbH"));
    job.defineVariable(QStringLiteral("ZEITRAUM"), QStringLiteral("01.01.2026 - 31.12.2026"));
    job.defineVariable(QStringLiteral("ANZAHL"), QString::number(kRecords));
    kx::ReportError error;
    if (!job.start(kx::ProjectKind::List, QDir(QStringLiteral(KONTORIX_BENCH_SHARE_DIR)).filePath(QStringLiteral("reports/BU_JOUR.LST")), &error))
        qFatal("%s", qPrintable(error.text));
    job.print();
    for (int i = 0; i < kRecords; ++i) {
        job.defineFieldStart();
        // The day is i % 28 + 1, zero-padded to two digits. For example, i = 30 gives
        // "03.03.2026", so every date is a valid March day.
        job.defineField(QStringLiteral("BUCHUNG_DATUM"), QStringLiteral("%1.03.2026").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        job.defineField(QStringLiteral("BUCHUNG_BUCHUNGSNUMMER"), QStringLiteral("RE-%1").arg(i));
        job.defineField(QStringLiteral("BUCHUNG_BUCHUNGSTEXT"), QStringLiteral("Wareneinkauf Fa. Schulz, Lieferung %1").arg(i));
        job.defineField(QStringLiteral("BUCHUNG_SOLL"), QStringLiteral("3400"));
        job.defineField(QStringLiteral("BUCHUNG_HABEN"), QStringLiteral("1600"));
        job.defineField(QStringLiteral("BUCHUNG_BRUTTO"), QStringLiteral("1190.00"));
        job.defineField(QStringLiteral("BUCHUNG_W_BRUTTO"), QStringLiteral("1.190,00"));
        job.defineField(QStringLiteral("BUCHUNG_USTBETRAG"), QStringLiteral("190.00"));
        job.defineField(QStringLiteral("BUCHUNG_W_USTBETRAG"), QStringLiteral("190,00"));
        job.defineField(QStringLiteral("BUCHUNG_NETTO"), QStringLiteral("1000.00"));
        job.defineField(QStringLiteral("BUCHUNG_W_NETTO"), QStringLiteral("1.000,00"));
        job.printRecord();
    }
    job.end();
}

void BM_JournalToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        // A new job each iteration, so feeding the 10,000 records is timed together with the
        // export. Each run overwrites the same file.
        kx::ReportJob job;
        feedJournal(job);
        kx::ReportError error;
        if (!kx::exportReportPdf(job, dir.filePath(QStringLiteral("journal.pdf")), &error))
            state.SkipWithError(qPrintable(error.text));
        // Records the page count the export produced, as a check next to the time.
        state.counters["pages"] = job.pageCount();
    }
}
BENCHMARK(BM_JournalToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The preview: the data fed, page 1 laid out and painted at screen resolution.
void BM_FirstPageForPreview(benchmark::State& state)
{
    for (auto _ : state) {
        kx::ReportJob job;
        feedJournal(job);
        QImage image(1123, 794, QImage::Format_RGB32);
        // A new QImage is uninitialised, so it is filled before the page is painted on it.
        image.fill(Qt::white);
        QPainter painter(&image);
        kx::paintReportPage(painter, job.page(0));
        // Shows how many pages had to be laid out to deliver page 1.
        state.counters["laidOut"] = job.laidOutPageCount();
    }
}
BENCHMARK(BM_FirstPageForPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // An already chosen platform is kept; offscreen is only the default. QGuiApplication must
    // exist before any painting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the shared data while the application object still exists.
    bench::teardown();
    return 0;
}
