#pragma once
#include "report/reportjob.h"
#include "reportdata/printjob.h"

#include <QString>
#include <optional>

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

struct PrintedPdf {
    int records = 0;
    int pages = 0;
};

// Runs a print job straight into a PDF file, one page at a time: each page
// is painted as soon as it is full and then dropped, so memory does not grow
// with the number of records. A project that shows the page total or a
// group's sums in its header gets a counting run over the same records
// first. The file appears whole or not at all; records that changed between
// the two runs (another page total) give an error and no file.
std::optional<PrintedPdf> printJobToPdfFile(const PrintJob& job, const QString& reportDirectory,
                                            const QString& pdfFile, QString* error, Progress* progress = nullptr);

} // namespace kx
