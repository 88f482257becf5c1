// kontorix-cli as whole processes over a year of 5,000 accounts and
// 1,000,000 postings, each measured from start to exit: wall time and peak
// resident memory (counters "s" and "MB"; the child's address space is
// capped at 4 GB, so a command whose memory grows with the year fails here
// instead of taking the machine).
// - The listing commands must stream: peak memory independent of the year
//   (target under 300 MB), time near `postings`, which streams already.
//   `statements` (JSON, text, the second half of the year with its opening
//   balances, PDF) and `report --values` over a million job records too.
// - The evaluations must stay near the machine: each within 2x of one plain
//   pass with the SQLite C API over BUCHUNG (BM_SqliteCApiPass, in this
//   process, the same run).
// KONTORIX_BENCH_CLI names another kontorix-cli to measure (an older build,
// for before-and-after figures on the same year).
#include "support/childrun.h"
#include "yeardata.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unordered_map>

namespace {

QString benchCli()
{
    return qEnvironmentVariableIsEmpty("KONTORIX_BENCH_CLI") ? QStringLiteral(KONTORIX_BENCH_CLI)
                                                             : qEnvironmentVariable("KONTORIX_BENCH_CLI");
}

struct CommandYear {
    bench::YearData data;
    QString valuesFile;

    QStringList environment() const
    {
        const QString home = data.home.path();
        return {QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/config"),
                QStringLiteral("KONTORIX_HOME=") + home + QStringLiteral("/standard"),
                QStringLiteral("KONTORIX_SHARE=") + QStringLiteral(KONTORIX_BENCH_SHARE_DIR),
                QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    }
    QStringList dataRoot() const { return {QStringLiteral("--data"), data.home.filePath(QStringLiteral("P"))}; }

    bool build()
    {
        if (!data.build(5000, 1000000))
            return false;
        kx::Database year(data.state.Jahrverzeichnis, kx::Database::Mode::ExistingOnly);
        // Revenue accounts on return line 81, the input-tax account on 66.
        if (!year.exec(QStringLiteral("UPDATE KONTEN SET \"UST-POS\" = 81 WHERE Ebene0 = 0 AND Ebene2 = 1"))
            || !year.exec(QStringLiteral("UPDATE KONTEN SET \"UST-POS\" = 66 WHERE Kontonummer = 1576")))
            return false;
        // The values of a list of a million records for `report --values`.
        valuesFile = data.home.filePath(QStringLiteral("werte.json"));
        QFile f(valuesFile);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        QTextStream out(&f);
        out << "{\"variables\": {\"ZEITRAUM\": \"Gesamtjahr 2009\"}, \"records\": [\n";
        for (int i = 0; i < 1000000; ++i)
            out << (i ? ",\n" : "") << "{\"Buchungsnummer\": \"" << i << "\", \"Datum\": \"2009-06-15\", "
                << "\"Buchungstext\": \"Buchung " << i << "\", \"Soll\": " << 2000 + i % 5000
                << ", \"Haben\": " << 3000 + i % 4000 << ", \"Brutto\": " << (10 + i % 997) << ".19}";
        out << "\n]}\n";
        if (out.status() != QTextStream::Ok)
            return false;
        // The command line works on the company its start configuration opened.
        return bench::runChild(benchCli(), dataRoot() + QStringList{QStringLiteral("company"), QStringLiteral("open"),
                                                                     QString::number(data.state.AktMandant)},
                               environment())
                   .exitCode
               == 0;
    }
};

CommandYear* sharedYear()
{
    static CommandYear& y = bench::keepUntilTeardown<CommandYear>();
    static const bool built = y.build();
    return built ? &y : nullptr;
}

void runCommand(benchmark::State& st, const QStringList& args)
{
    CommandYear* y = sharedYear();
    if (!y) {
        st.SkipWithError("the year could not be built");
        return;
    }
    const QString home = y->data.home.path();
    const QStringList env = y->environment();
    QStringList all = y->dataRoot();
    for (QString a : args)
        all.append(a.replace(QStringLiteral("@"), home + QLatin1Char('/')));
    bench::ChildRun last;
    for (auto _ : st) {
        last = bench::runChild(benchCli(), all, env, home + QStringLiteral("/stdout.txt"),
                               home + QStringLiteral("/stderr.txt"));
        st.SetIterationTime(last.seconds);
        if (last.exitCode != 0) {
            QFile err(home + QStringLiteral("/stderr.txt"));
            const QString said = err.open(QIODevice::ReadOnly) ? QString::fromUtf8(err.read(300)).simplified() : QString();
            st.SkipWithError(qPrintable(QStringLiteral("exit %1 after %2 s at %3 MB: %4")
                                            .arg(last.exitCode)
                                            .arg(last.seconds, 0, 'f', 2)
                                            .arg(last.peakMb, 0, 'f', 0)
                                            .arg(said)));
            return;
        }
    }
    st.counters["s"] = last.seconds;
    st.counters["MB"] = last.peakMb;
    st.counters["out_MB"] = double(QFileInfo(home + QStringLiteral("/stdout.txt")).size()) / (1 << 20);
}

// The floor: one pass over every posting with the SQLite C API, summing the
// gross amount per account.
void BM_SqliteCApiPass(benchmark::State& st)
{
    CommandYear* y = sharedYear();
    if (!y) {
        st.SkipWithError("the year could not be built");
        return;
    }
    const QByteArray file = QDir(y->data.state.Jahrverzeichnis).filePath(QStringLiteral("kontorix.db")).toLocal8Bit();
    for (auto _ : st) {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        std::unordered_map<long long, long long> cents;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(db,
                                  "SELECT Soll, Haben, Brutto, Netto, USTBetrag, USTSollKonto, USTHabenKonto, Datum "
                                  "FROM BUCHUNG",
                                  -1, &stmt, nullptr)
                   != SQLITE_OK) {
            sqlite3_close(db);
            st.SkipWithError("sqlite");
            return;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const long long gross = llround(sqlite3_column_double(stmt, 2) * 100);
            cents[sqlite3_column_int64(stmt, 0)] += gross;
            cents[sqlite3_column_int64(stmt, 1)] -= gross;
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        if (rc != SQLITE_DONE) {
            st.SkipWithError("sqlite step");
            return;
        }
        benchmark::DoNotOptimize(cents.size());
    }
}
BENCHMARK(BM_SqliteCApiPass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

#define COMMAND(name, ...)                                                                                             \
    void name(benchmark::State& st) { runCommand(st, __VA_ARGS__); }                                                  \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()

// Evaluations against the floor.
COMMAND(BM_BalancesRecompute, {QStringLiteral("--answer"), QStringLiteral("neu berechnen=Ja"), QStringLiteral("balances"),
                                QStringLiteral("--recompute")});
COMMAND(BM_BalanceListOfAQuarter, {QStringLiteral("balance-list"), QStringLiteral("--quarter"), QStringLiteral("1")});
COMMAND(BM_ProfitAndLoss, {QStringLiteral("pl")});
COMMAND(BM_VatReturnOfJune, {QStringLiteral("ustva"), QStringLiteral("--month"), QStringLiteral("6")});

// Listings of the whole year: memory must not grow with it.
COMMAND(BM_PostingsJson, {QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("postings")});
COMMAND(BM_JournalJson, {QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("journal")});
COMMAND(BM_JournalText, {QStringLiteral("journal")});
COMMAND(BM_JournalPdf, {QStringLiteral("journal"), QStringLiteral("--pdf"), QStringLiteral("@journal.pdf")});
COMMAND(BM_StatementsJson, {QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("statements")});
COMMAND(BM_StatementsText, {QStringLiteral("statements")});
// The second half: half the postings make the opening balances.
COMMAND(BM_StatementsSecondHalfJson, {QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("statements"),
                                      QStringLiteral("--from"), QStringLiteral("2009-07-01"), QStringLiteral("--to"),
                                      QStringLiteral("2009-12-31")});
COMMAND(BM_StatementsPdf, {QStringLiteral("statements"), QStringLiteral("--pdf"), QStringLiteral("@statements.pdf")});
COMMAND(BM_ReportValuesPdf, {QStringLiteral("report"), QStringLiteral("BU_JOUR.LST"), QStringLiteral("--values"),
                             QStringLiteral("@werte.json"), QStringLiteral("--pdf"), QStringLiteral("@werte.pdf")});

} // namespace
