// Creating a company with a full chart of accounts (SKR 03, about 1300
// accounts and its VAT keys): record, directories, company and year tables.
// Target: below one second.
#include "common/clock.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "datastore/companies.h"
#include "datastore/datasession.h"
#include "datastore/settingsstore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_CreateCompanyWithFullChart(benchmark::State& st)
{
    QTemporaryDir home;
    kx::SettingsStore settings(home.filePath(QStringLiteral("ZEM-FIBU.ini")));
    kx::CompanyState state;
    kx::ScriptedQuestions ui;
    kx::SystemClock clock;
    kx::NullProgress progress;
    kx::DataSession session(state, ui, settings);
    const QString p = home.filePath(QStringLiteral("P"));
    if (!session.start(p, QStringLiteral(KONTORIX_BENCH_SHARE_DIR))) {
        st.SkipWithError("data root");
        return;
    }
    kx::CompanyInput in;
    in.fields.insert(QStringLiteral("Firma1"), QStringLiteral("Messung GmbH"));
    in.chart = QStringLiteral("SKR 03");
    in.year = 2009;
    for (auto _ : st) {
        const kx::CompanyResult made = kx::createCompany(p, in, ui, clock, session.locks(), progress);
        if (!made.ok) {
            st.SkipWithError("create");
            return;
        }
    }
}
BENCHMARK(BM_CreateCompanyWithFullChart)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
