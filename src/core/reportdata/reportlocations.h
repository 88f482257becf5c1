#pragma once
#include <QString>

namespace kx {

// Report projects and text templates the user changed lie in the program
// directory and win over those delivered with the program
// (share/kontorix/reports); a file found in neither place is named in the
// program directory, so an error names where it was looked for. Names are
// matched whatever their case on disk.
QString reportProjectPath(const QString& programDirectory, const QString& file);
// Where the printer setup and the designer store a project: always the
// program directory, the delivered copy may lie on a read-only medium.
QString userProjectPath(const QString& programDirectory, const QString& file);
// The delivered report directory.
QString deliveredReportDirectory();

} // namespace kx
