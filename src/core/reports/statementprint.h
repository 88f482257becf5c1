#pragma once
#include "report/reportjob.h"
#include "reportdata/printjob.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

// The delivered list project that prints a text statement line by line in a
// fixed-pitch font: one record per line (field "TEXT.ZEILE"), the title in
// the variable "TEXT.TITEL", the company and "ZEITRAUM" in the page header.
inline const QString kTextStatementProject = QStringLiteral("TEXTAUSW.LST");

// The print job of a text statement: every line prefixed with five blanks
// as the statement is printed.
std::optional<PrintJob> buildTextStatementJob(const ReportContext& context, const QString& title,
                                              const QStringList& lines, QString* error);

// The cash-basis form's pages (card projects of kind 21) run through the
// report engine, one job per page project; the report values of the context
// must hold the line table. Nothing, with a German text, when a page cannot
// start (a missing project).
std::optional<std::vector<std::unique_ptr<ReportJob>>> runCashBasisForm(const ReportContext& context,
                                                                        const QStringList& pageProjects,
                                                                        QString* error);

// All pages of several jobs as one PDF file.
bool exportJobsPdf(const std::vector<std::unique_ptr<ReportJob>>& jobs, const QString& file, QString* error);

// The form pages as JPEG images "0000000" + n + ".jpg" in dir (n from 1):
// the images of an earlier rendering are deleted first. Returns the files.
std::optional<QStringList> renderCashBasisImages(const std::vector<std::unique_ptr<ReportJob>>& jobs,
                                                 const QString& dir, QString* error);

} // namespace kx
