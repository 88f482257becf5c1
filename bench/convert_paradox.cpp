// A year of 100,000 postings left in Paradox tables by the old program,
// converted by the structure check into the year's database.
#include "common/progress.h"
#include "common/userquestions.h"
#include "store/database.h"
#include "common/tablelayout.h"
#include "store/structurecheck.h"
#include "store/tablebuilder.h"
#include "store/versionmarker.h"
#include "fixtures/paradoxwriter.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kx;
using C = kx::test::ParadoxColumn;

namespace {

// The same constant sets how many rows writeOldYear writes and the numerator of the
// postings-per-second counter, so the two stay in step when it changes.
constexpr int kPostings = 100000;

// The target the conversion works toward differs from the Paradox BUCHUNG written below:
// BuchungsnummerSort, Kosten2, Art, Offen, OPAbgeschlossen and USTAbgerechnet are absent from the
// Paradox file, Stapelnummer and Dialognummer are absent here, and several text columns are wider
// (Buchungsnummer 20 to 40, Buchungstext 40 to 60, Kosten1 10 to 20).
const char* kYearLayout = R"(
table BUCHUNG
  field BuchNr autoinc
  field Buchungsnummer text(40)
  field BuchungsnummerSort text(50)
  field Datum date
  field Soll integer
  field Haben integer
  field Brutto real
  field Netto real
  field USTBetrag real
  field MwSt integer
  field USTSollKonto integer
  field USTHabenKonto integer
  field Buchungstext text(60)
  field Kosten1 text(20)
  field Kosten2 text(20)
  field Splittnummer integer
  field Art integer
  field Offen integer
  field OPAbgeschlossen integer
  field USTAbgerechnet logical
  key BuchNr
  index IX_Eingabe Art, BuchNr
  index B_BelegSort Art, BuchungsnummerSort
  index B_Datum Art, Datum
  index B_Soll Art, Soll
  index B_Haben Art, Haben
table KONTEN
  field Kontonummer integer
  field Kontobezeichnung text(40)
  key Kontonummer
)";

// Builds the start_jahr directory once: one table per parsed schema entry, each under its own
// name, and the structure version marker written after all tables.
void makeTemplates(const QString& dir)
{
    const auto schema = Schema::parse(QString::fromUtf8(kYearLayout));
    Database db(dir);
    for (const auto& t : schema->tables)
        createTable(db, t, t.name);
    writeStructureVersion(dir, kStructureVersion);
}

void writeOldYear(const QString& dir)
{
    // mkpath creates missing parents too and also succeeds when the directory already exists.
    QDir().mkpath(dir);
    // Each column is given as name, Paradox type and, for Alpha, a width. Every append below
    // passes sixteen values in exactly this column order.
    test::ParadoxWriter postings(QDir(dir).filePath(QStringLiteral("BUCHUNG.DB")),
                                 {{QStringLiteral("BuchNr"), C::AutoInc}, {QStringLiteral("Buchungsnummer"), C::Alpha, 20},
                                  {QStringLiteral("Datum"), C::Date}, {QStringLiteral("Soll"), C::Long},
                                  {QStringLiteral("Haben"), C::Long}, {QStringLiteral("Brutto"), C::Currency},
                                  {QStringLiteral("Netto"), C::Currency}, {QStringLiteral("USTBetrag"), C::Currency},
                                  {QStringLiteral("MwSt"), C::Short}, {QStringLiteral("USTSollKonto"), C::Long},
                                  {QStringLiteral("USTHabenKonto"), C::Long}, {QStringLiteral("Buchungstext"), C::Alpha, 40},
                                  {QStringLiteral("Kosten1"), C::Alpha, 10}, {QStringLiteral("Splittnummer"), C::Long},
                                  {QStringLiteral("Stapelnummer"), C::Long}, {QStringLiteral("Dialognummer"), C::Long}},
                                 1);
    // addDays(i % 365) cycles through the whole of 2009: i = 364 gives 2009-12-31 and i = 365
    // wraps back to 2009-01-01.
    const QDate start(2009, 1, 1);
    for (int i = 1; i <= kPostings; ++i) {
        // The gross amount is never zero: for i = 2 it is 2 * 1.19 + 0.01 = 2.39, and at multiples
        // of 997 it drops to 0.01. Net is gross / 1.19 and the VAT is the remainder.
        const double gross = (i % 997) * 1.19 + 0.01;
        // The debit account runs through 4000..4899, the credit is always 1200, the text repeats
        // every 50 rows and the cost field every 7, and the last value is i itself.
        postings.append({i, QString::number(i), start.addDays(i % 365), 4000 + i % 900, 1200, gross,
                         gross / 1.19, gross - gross / 1.19, 3, 1576, 0, QStringLiteral("Bürobedarf Müller %1").arg(i % 50),
                         QStringLiteral("K%1").arg(i % 7), 0, 0, i});
    }
    test::writeParadoxTable(QDir(dir).filePath(QStringLiteral("KONTEN.DB")),
                            {{QStringLiteral("Kontonummer"), C::Long}, {QStringLiteral("Kontobezeichnung"), C::Alpha, 40}},
                            {{1200, QStringLiteral("Bank")}, {4930, QStringLiteral("Bürobedarf")}}, 1);
}

// The templates are made once, outside the loop. Each iteration then converts a fresh Paradox
// year.
void BM_ConvertParadoxYear(benchmark::State& state)
{
    QTemporaryDir root;
    const QString templates = QDir(root.path()).filePath(QStringLiteral("start_jahr"));
    makeTemplates(templates);
    // The counter names a new directory per iteration (year1, year2, …), so every check starts
    // from unconverted Paradox files rather than one an earlier iteration already converted.
    int run = 0;
    for (auto _ : state) {
        // The time spent writing the files and creating the question and progress objects is left
        // out, so only quickCheck is timed.
        state.PauseTiming();
        const QString year = QDir(root.path()).filePath(QStringLiteral("year%1").arg(++run));
        writeOldYear(year);
        ScriptedQuestions ui;
        NullProgress progress;
        state.ResumeTiming();
        // Any result other than UpToDate is reported as a failure, but the loop goes on with the
        // next iteration.
        if (quickCheck(year, templates, false, ui, progress) != CheckResult::UpToDate)
            state.SkipWithError("conversion failed");
    }
    // An iteration-invariant rate multiplies the value by the iteration count and divides by
    // elapsed time, which yields postings converted per second.
    state.counters["postings/s"] = benchmark::Counter(double(kPostings), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Wall-clock time is used because the conversion is mostly file I/O. Every year directory sits
// inside root and is removed along with it.
BENCHMARK(BM_ConvertParadoxYear)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
