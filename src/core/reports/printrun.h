#pragma once
#include "report/reportjob.h"
#include "reportdata/printjob.h"

#include <QString>

namespace kx {

class Progress;

// Runs a print job of the report data through the report engine: the
// project file from the report directory, the job's variables, its shared
// fields, then every record's names ("page full" repeats the record on the
// next page). False with a German error when the project cannot start or
// the records end on a failure; the engine then holds no half document the
// caller could mistake for a whole one.
bool runPrintJob(const PrintJob& job, const QString& reportDirectory, ReportJob& engine, QString* error,
                 Progress* progress = nullptr);

} // namespace kx
