#pragma once
#include "printjob.h"

#include <QString>
#include <memory>
#include <optional>

namespace kx {

// Job data given as a file (the command line's "--values"): a JSON object
// {"variables": {NAME: value, ...}, "records": [{NAME: value, ...}, ...]},
// both members optional. Values are texts; numbers and truth values are
// taken as their text, null as an empty text, anything else is refused.
//
// The file is read piece by piece, never whole: a first read checks all of
// it and keeps only the variables, each run of the records reads it again
// and keeps one record at a time. The file is a regular file of at most
// kMaxJobDataBytes (common/regularfile.h), checked on every read.

inline constexpr qint64 kMaxJobDataBytes = 512 * 1024 * 1024;

// The variables of a job data file after checking all of it; nothing with
// the German text of the first fault ("Die Datendatei \"...\" ...").
std::optional<NameList> checkJobDataFile(const QString& path, QString* error);

// The records of a checked job data file, read from it one at a time; a
// file that changed since the check and no longer reads ends them with
// its fault (ReportRecords::error()).
std::unique_ptr<ReportRecords> openJobDataRecords(const QString& path);

// The print job of a project (file name in its directory) over a job data
// file: its variables, and for a list its records, read as they print.
std::optional<PrintJob> jobDataPrintJob(const QString& projectFile, ProjectType type, const QString& dataPath,
                                        QString* error);

} // namespace kx
