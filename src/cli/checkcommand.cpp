#include "context.h"

#include "common/progress.h"
#include "store/structurecheck.h"

#include <QDir>

namespace kx::cli {

// check [--full]: the structure check of P and, with an open company-year, of M and J.
int runCheck(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("check erwartet keine weiteren Angaben."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.start(); rc != Success)
        return rc;
    const bool full = c.flag(QStringLiteral("full"));
    const QDir p(c.programDir());
    QList<QPair<QString, QString>> dirs{{c.programDir(), QStringLiteral("MAN_ST")}};
    // A year that cannot be read is checked too, so that the check names it.
    if (c.session().readStartConfiguration() || !c.session().problem().isEmpty()) {
        dirs.append({c.state().Mandantverzeichnis, QStringLiteral("start_mandant")});
        dirs.append({c.state().Jahrverzeichnis, QStringLiteral("start_jahr")});
    }
    NullProgress progress;
    QList<Fields> rows;
    bool failed = false;
    for (const auto& [dir, level] : dirs) {
        const QString templates = p.filePath(level);
        const CheckResult r = full ? fullCheck(dir, templates, false, c.ui(), progress)
                                   : quickCheck(dir, templates, false, c.ui(), progress);
        failed = failed || r != CheckResult::UpToDate;
        const QString result = r == CheckResult::UpToDate ? QStringLiteral("aktuell")
                               : r == CheckResult::Failed  ? QStringLiteral("Fehler")
                                                           : QStringLiteral("Vorlagen fehlen");
        rows.append({{QStringLiteral("Verzeichnis"), dir}, {QStringLiteral("Vorlage"), level},
                     {QStringLiteral("Ergebnis"), result}});
    }
    c.out().list(rows, {QStringLiteral("Verzeichnis"), QStringLiteral("Vorlage"), QStringLiteral("Ergebnis")});
    return failed ? DataError : Success;
}

} // namespace kx::cli
