#pragma once
// A data root on a temporary directory with a started data session, for the
// benchmarks that create and open companies.
#include "common/clock.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "books/companies.h"
#include "books/datasession.h"
#include "store/settingsstore.h"

#include <QTemporaryDir>

namespace bench {

struct BenchSession {
    QTemporaryDir home;
    kx::SettingsStore settings{home.filePath(QStringLiteral("ZEM-FIBU.ini"))};
    kx::CompanyState state;
    kx::ScriptedQuestions ui;
    kx::SystemClock clock;
    kx::NullProgress progress;
    kx::DataSession session{state, ui, settings};
    QString p = home.filePath(QStringLiteral("P"));
    bool started = session.start(p, QStringLiteral(KONTORIX_BENCH_SHARE_DIR));

    // A company "Messung GmbH" with the full SKR 03 chart, first year 2009.
    kx::CompanyResult createSkr03Company()
    {
        kx::CompanyInput in;
        in.fields.insert(QStringLiteral("Firma1"), QStringLiteral("Messung GmbH"));
        in.chart = QStringLiteral("SKR 03");
        in.year = 2009;
        return kx::createCompany(p, in, ui, clock, session.locks(), progress);
    }
};

} // namespace bench
