#include "context.h"

#include "common/progress.h"
#include "books/checkruns.h"


namespace kx::cli {

// check: the structure check of P and, with an open company-year, of M and J.
// check --full: the full check of P and of every company and year.
int runCheck(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("check erwartet keine weiteren Angaben."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.start(); rc != Success)
        return rc;
    const bool full = c.flag(QStringLiteral("full"));
    NullProgress progress;
    auto resultText = [](CheckResult r) {
        return r == CheckResult::UpToDate ? QStringLiteral("aktuell")
               : r == CheckResult::Failed ? QStringLiteral("Fehler")
                                          : QStringLiteral("Vorlagen fehlen");
    };
    const QStringList columns{QStringLiteral("Verzeichnis"), QStringLiteral("Vorlage"), QStringLiteral("Ergebnis")};
    if (full) {
        // The full check covers every company and year of the data root.
        QList<Fields> rows;
        bool failed = false;
        for (const DirectoryCheck& d : fullCheckOfDataRoot(c.programDir(), c.ui(), progress)) {
            failed = failed || d.result != CheckResult::UpToDate;
            rows.append({{columns[0], d.dir}, {columns[1], d.level}, {columns[2], resultText(d.result)}});
        }
        c.out().list(rows, columns);
        return failed ? DataError : Success;
    }
    QList<QPair<QString, QString>> dirs{{c.programDir(), QStringLiteral("MAN_ST")}};
    // A year that cannot be read is checked too, so that the check names it.
    if (c.session().readStartConfiguration() || !c.session().problem().isEmpty()) {
        dirs.append({c.state().Mandantverzeichnis, QStringLiteral("start_mandant")});
        dirs.append({c.state().Jahrverzeichnis, QStringLiteral("start_jahr")});
    }
    QList<Fields> rows;
    bool failed = false;
    for (const auto& [dir, level] : dirs) {
        const CheckResult r = checkAgainstTemplate(dir, c.programDir(), level, c.ui(), progress);
        failed = failed || r != CheckResult::UpToDate;
        rows.append({{columns[0], dir}, {columns[1], level}, {columns[2], resultText(r)}});
    }
    c.out().list(rows, columns);
    return failed ? DataError : Success;
}

} // namespace kx::cli
