#pragma once
#include "context.h"

#include "report/reportjob.h"
#include "reportdata/printjob.h"

#include <QString>
#include <optional>

namespace kx::cli {

// What a print job reads from in the open year; values are the computed
// values of the evaluation the command just ran.
ReportContext reportContextOf(const CompanyState& state, const ReportValues& values);

// Writes a printed job to the one output given (PDF file, directory of PNG
// pages or HTML file) and reports project, records, pages and the output.
int writeReportOutput(Context& c, ReportJob& job, const QString& projectPath, const std::optional<QString>& pdf,
                      const std::optional<QString>& png, const std::optional<QString>& html);

// Runs a job an evaluation built (project found as the windows find it:
// the user's copy first, then the delivered one) and writes it as PDF.
int printJobToPdf(Context& c, const PrintJob& job, const QString& pdfFile);

} // namespace kx::cli
