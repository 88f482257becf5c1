#include "context.h"

#include "common/progress.h"
#include "books/checkruns.h"

namespace kx::cli {

// init: creates the data root or brings its templates and its company list up to date.
int runInit(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("init erwartet keine weiteren Angaben."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.start(true); rc != Success)
        return rc;
    // An older company list is brought up to the installed structure as well.
    NullProgress progress;
    const CheckResult checked = checkAgainstTemplate(c.programDir(), c.programDir(), QStringLiteral("MAN_ST"), c.ui(), progress);
    c.out().record({{QStringLiteral("Programmverzeichnis"), c.programDir()},
                    {QStringLiteral("Tempverzeichnis"), c.state().Tempverzeichnis},
                    {QStringLiteral("Struktur"), checked == CheckResult::UpToDate ? QStringLiteral("aktuell")
                                                                                  : QStringLiteral("Fehler")}});
    return checked == CheckResult::UpToDate ? Success : DataError;
}

} // namespace kx::cli
