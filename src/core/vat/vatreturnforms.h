#pragma once
#include "report/reportjob.h"
#include "reportdata/printjob.h"
#include "reportdata/reportvalues.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The printed forms of the VAT pre-return: the two card projects of the
// official form's edition for a period year, and the filled text version.
//
// Invariant of a VatFormFiles: all four are full paths; page1 and page2 are
// always of the same edition (a year's own pair or the generic pair), never
// one of each, and the printer settings belong to that same pair.

namespace kx {

// The layout files of the two-page form of a period year and their printer
// settings: "UST_ZEM_<year>_1.CRD"/"_2.CRD" ("_1.CRP"/"_2.CRP"), or the
// generic "UST_ZEM1.CRD"/"UST_ZEM2.CRD" ("UST_ZEM1.CRP"/"UST_ZEM2.CRP") when
// the year has no first page, neither the user's nor a delivered one.
struct VatFormFiles {
    QString page1, page2, setup1, setup2;
};
VatFormFiles vatFormFiles(const QString& programDirectory, int periodYear);

// Both pages run through the report engine as print kind 10, page 1 first;
// the context's values must hold the stored return (storeVatReturn).
// Nothing, with the German print failure naming the file, when a page
// cannot start.
std::optional<std::vector<std::unique_ptr<ReportJob>>> runVatForms(const ReportContext& context,
                                                                  const VatFormFiles& files, QString* error);

// Both pages of the form, front first, as one PDF file: what the return
// printed to a file is, whichever program prints it. The number of pages
// written; nothing with a German text (and no file) when a page cannot start
// or the file cannot be written.
std::optional<int> writeVatFormPdf(const ReportContext& context, const VatFormFiles& files, const QString& pdfFile,
                                   QString* error);

// The filled text template "UStvor.TXT" (user copy first, then the delivered one); empty when there is none.
QString vatReturnText(const ReportValues& values, const QString& programDirectory);

} // namespace kx
