/*
 * Turns finished report jobs into command output. writeReportOutput exports a ReportJob to one of
 * a PDF file, an HTML file or a directory of PNG pages, while printJobToPdf streams a PrintJob
 * straight into a PDF file. Both print one record on success, naming the project, the record
 * count, the page count and the output written, and both report failures as DataError.
 * reportContextOf builds the context these jobs read from, using the open company-year.
 */
#include "reportoutput.h"

#include "books/companystate.h"
#include "report/reportrender.h"
#include "reportdata/reportlocations.h"
#include "reports/printrun.h"

#include <QDir>
#include <QFileInfo>

namespace kx::cli {

ReportContext reportContextOf(const CompanyState& state, const ReportValues& values)
{
    // The last member is left default-constructed. The context keeps a pointer to the caller's
    // values, so that object must outlive every use of the returned context.
    return {state.Programmverzeichnis, state.Mandantverzeichnis, state.Jahrverzeichnis, state.AktMandant,
            state.Buchungswaehrung, &values, {}};
}

int writeReportOutput(Context& c, ReportJob& job, const QString& projectPath, const std::optional<QString>& pdf,
                      const std::optional<QString>& png, const std::optional<QString>& html)
{
    ReportError error;
    bool done = false;
    QString written;
    // The order decides which output wins: PDF, then HTML, and PNG only when neither is set. The
    // png optional is dereferenced unchecked, so callers must pass exactly one output.
    if (pdf) {
        done = exportReportPdf(job, *pdf, &error);
        written = *pdf;
    } else if (html) {
        done = exportReportHtml(job, *html, &error);
        written = *html;
    } else {
        // mkpath also succeeds when the directory already exists, so an existing PNG directory is
        // reused.
        if (!QDir().mkpath(*png))
            return c.fail(DataError, QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.").arg(*png));
        // completeBaseName drops only the last suffix, so BU_JOUR.LST passes the stem BU_JOUR to
        // the image export.
        done = exportReportImages(job, *png, QFileInfo(projectPath).completeBaseName(), "PNG", 150, &error);
        written = *png;
    }
    if (!done)
        return c.fail(DataError, printFailureMessage(error, projectPath));
    c.out().record({{QStringLiteral("Projekt"), QFileInfo(projectPath).fileName()},
                    {QStringLiteral("Datensaetze"), job.recordCount()},
                    {QStringLiteral("Seiten"), job.pageCount()},
                    {QStringLiteral("Ausgabe"), written}});
    return Success;
}

int printJobToPdf(Context& c, const PrintJob& job, const QString& pdfFile)
{
    // The directory of the resolved project path is what the print run gets as the project
    // directory.
    const QString path = reportProjectPath(c.state().Programmverzeichnis, job.projectFile);
    QString problem;
    // Page by page into the file: a year's journal never sits in memory.
    const auto printed = printJobToPdfFile(job, QFileInfo(path).absolutePath(), pdfFile, &problem);
    if (!printed)
        return c.fail(DataError, problem);
    c.out().record({{QStringLiteral("Projekt"), QFileInfo(path).fileName()},
                    {QStringLiteral("Datensaetze"), printed->records},
                    {QStringLiteral("Seiten"), printed->pages},
                    {QStringLiteral("Ausgabe"), pdfFile}});
    return Success;
}

} // namespace kx::cli
