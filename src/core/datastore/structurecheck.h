#pragma once
#include <QString>

namespace kx {

class UserQuestions;
class Progress;

// Brings the tables of a data directory up to the structure of its template
// directory (MAN_ST, start_mandant, start_jahr).
enum class CheckResult {
    UpToDate,         // nothing to do, or every table converted
    Failed,           // at least one table failed; the marker was not written
    TemplatesMissing, // the template marker is missing: the installation is broken
};

// Reads only the two version markers when nothing changed; otherwise converts
// every table through NEW_ work tables, creates missing tables and fills
// empty ones with the template's records.
CheckResult quickCheck(const QString& dataDir, const QString& templateDir, bool warn, UserQuestions& ui,
                       Progress& progress);

} // namespace kx
