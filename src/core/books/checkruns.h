#pragma once
#include "store/structurecheck.h"

#include <QString>
#include <optional>

namespace kx {

class Progress;
class UserQuestions;

// The three data directories of an open company-year and the directory that
// holds the template directories MAN_ST, start_mandant and start_jahr.
struct CheckDirectories {
    QString program; // P
    QString company; // M
    QString year;    // J
    QString templates;
};

// The quick check of one directory against the template level of P
// ("MAN_ST", "start_mandant", "start_jahr"), without a warning: the
// command line's "init" (the company list of P) and "check".
CheckResult checkAgainstTemplate(const QString& dir, const QString& programDir, const QString& level, UserQuestions& ui,
                                 Progress& progress);

// Opening a company-year: the quick check of P, M and J; an old data set (a
// batch table in J) gets the full check and the old-format conversion
// instead. Stops at once when the templates are missing.
CheckResult checkOnOpening(const CheckDirectories& dirs, UserQuestions& ui, Progress& progress);

// "Datenbankversionscheck" and the end of a restore: the full check of P, M
// and J (warning only for P), then the old-format conversion when J holds a
// batch table. The caller has made sure no document window is open.
CheckResult databaseVersionCheck(const CheckDirectories& dirs, UserQuestions& ui, Progress& progress);

// "Datenbankvollreorg (nur nach Anweisung der Hotline)": after both warnings
// are confirmed, deletes P's marker and runs its quick check, then M's and
// J's in turn while the one before has its marker back. nullopt when the
// user closed a warning.
std::optional<CheckResult> fullReorganisation(const CheckDirectories& dirs, UserQuestions& ui, Progress& progress);

// One directory of fullCheckOfDataRoot(): the directory (or, for a company
// without one, "Mandant <n>"), the template level and the result.
struct DirectoryCheck {
    QString dir;
    QString level;
    CheckResult result = CheckResult::UpToDate;
};

// The full check of a whole data root: P, then every company of the list and
// every year of each, each against its template directory of P. A year of a
// company with a chart must also hold the accounts and VAT keys its chart
// has. A company without a directory, MANDANT.CFG or any year, and a year
// without its directory, fail with a message. Stops when the templates are
// missing.
QList<DirectoryCheck> fullCheckOfDataRoot(const QString& programDir, UserQuestions& ui, Progress& progress);

} // namespace kx
