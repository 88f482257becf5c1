#pragma once
#include "reportdata/printjob.h"

#include <QString>

namespace kx {
struct CompanyState;
}

namespace kx::gui {

// A project the user changed lies in the program directory and wins over
// the one delivered with the program (share/kontorix/reports); a project
// found in neither place is named in the program directory, so the start
// error names where it was looked for.
QString reportProjectPath(const QString& programDirectory, const QString& file);
// Where the printer setup and the designer store a project: always the
// program directory, the delivered copy may lie on a read-only medium.
QString userProjectPath(const QString& programDirectory, const QString& file);

// What a print job reads from in the open company year.
ReportContext reportContextOf(const CompanyState& state);

} // namespace kx::gui
