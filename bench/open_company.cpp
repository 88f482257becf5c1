// Opening a company-year whose tables are up to date: re-pointing the three
// connections, the company record, the structure check that finds nothing to
// do, the year record. Target: below 50 ms.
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

void BM_OpenCompanyYear(benchmark::State& st)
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
    const kx::CompanyResult made = kx::createCompany(p, in, ui, clock, session.locks(), progress);
    if (!made.ok || !session.chooseCompany(made.mandant).ok()) {
        st.SkipWithError("company");
        return;
    }
    for (auto _ : st) {
        const kx::OpenedYear opened = session.openCompanyYear(made.yearDir);
        benchmark::DoNotOptimize(opened.status);
    }
}
BENCHMARK(BM_OpenCompanyYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
