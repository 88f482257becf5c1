#include "vatreturnforms.h"

#include "reportdata/printjob.h"
#include "reportdata/reportlocations.h"
#include "reports/printrun.h"
#include "reports/statementprint.h"

#include <QFileInfo>

namespace kx {

VatFormFiles vatFormFiles(const QString& programDirectory, int periodYear)
{
    const QString year = QStringLiteral("UST_ZEM_%1_").arg(periodYear);
    QString page1 = reportProjectPath(programDirectory, year + QStringLiteral("1.CRD"));
    // The year's second page is looked for only with its first: a lone
    // second page never pairs with the generic first one.
    const bool ownEdition = QFileInfo(page1).isFile();
    const QString stem1 = ownEdition ? year + QStringLiteral("1") : QStringLiteral("UST_ZEM1");
    const QString stem2 = ownEdition ? year + QStringLiteral("2") : QStringLiteral("UST_ZEM2");
    if (!ownEdition)
        page1 = reportProjectPath(programDirectory, stem1 + QStringLiteral(".CRD"));
    // Printer settings are written by the printer setup (and copied from
    // page 1 to page 2 before the back is printed): they live in the
    // program directory only.
    return {page1, reportProjectPath(programDirectory, stem2 + QStringLiteral(".CRD")),
            userProjectPath(programDirectory, stem1 + QStringLiteral(".CRP")),
            userProjectPath(programDirectory, stem2 + QStringLiteral(".CRP"))};
}

std::optional<std::vector<std::unique_ptr<ReportJob>>> runVatForms(const ReportContext& context,
                                                                  const VatFormFiles& files, QString* error)
{
    std::vector<std::unique_ptr<ReportJob>> pages;
    for (const QString& path : {files.page1, files.page2}) {
        const QFileInfo file(path);
        const auto job = buildCardJob(context, printkind::VatReturn, file.fileName(), std::nullopt, error);
        if (!job)
            return std::nullopt;
        auto engine = std::make_unique<ReportJob>();
        if (!runPrintJob(*job, file.absolutePath(), *engine, error))
            return std::nullopt;
        pages.push_back(std::move(engine));
    }
    return pages;
}

QString vatReturnText(const ReportValues& values, const QString& programDirectory)
{
    return fillTemplateFile(values, templateFilePath(programDirectory, kVatReturnTemplate));
}

std::optional<int> writeVatFormPdf(const ReportContext& context, const VatFormFiles& files, const QString& pdfFile,
                                   QString* error)
{
    const auto pages = runVatForms(context, files, error);
    if (!pages || !exportJobsPdf(*pages, pdfFile, error))
        return std::nullopt;
    int count = 0;
    for (const auto& page : *pages)
        count += page->pageCount();
    return count;
}

} // namespace kx
