/*
 * Turns statement output into printing work. A text statement becomes a list job with one record
 * per line, and the cash-basis form is run page project by page project into report engines. Those
 * engines are then written either to a single PDF or to numbered JPEG images. runCashBasisForm
 * supplies the jobs that exportJobsPdf and renderCashBasisImages take. Both of those need a
 * surface that can paint, and every function reports failure as German text through the optional
 * error pointer.
 */
#include "statementprint.h"

#include "printrun.h"
#include "reportdata/preparedrecords.h"
#include "report/reportrender.h"
#include "reportdata/reportlocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace kx {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<PrintJob> buildTextStatementJob(const ReportContext& context, const QString& title,
                                              const QStringList& lines, QString* error)
{
    auto company = companyNames(context, error);
    // When the company names can't be read, no job is built; the error text is whatever
    // companyNames left.
    if (!company)
        return std::nullopt;
    PrintJob job;
    job.projectFile = kTextStatementProject;
    job.type = ProjectType::List;
    job.kind = printkind::Company;
    job.variables = *company;
    job.variables.set(QStringLiteral("TEXT.TITEL"), title);
    job.variables.set(QStringLiteral("ANZAHL"), QString::number(lines.size()));
    QList<NameList> records;
    records.reserve(lines.size());
    for (const QString& line : lines) {
        NameList names;
        // Every line is printed indented by five blanks.
        names.set(QStringLiteral("TEXT.ZEILE"), QStringLiteral("     ") + line);
        records.append(names);
    }
    // The lambda holds its own copy of the records, so the job can be opened after this function
    // returns, and each opening gets a fresh PreparedRecords.
    job.openRecords = [records] { return std::make_unique<PreparedRecords>(records); };
    return job;
}

std::optional<std::vector<std::unique_ptr<ReportJob>>> runCashBasisForm(const ReportContext& context,
                                                                        const QStringList& pageProjects,
                                                                        QString* error)
{
    std::vector<std::unique_ptr<ReportJob>> jobs;
    for (const QString& page : pageProjects) {
        const auto job = buildCardJob(context, printkind::CashBasisResult, page, std::nullopt, error);
        // One failing page ends the whole form, and the engines already run for earlier pages are
        // discarded.
        if (!job)
            return std::nullopt;
        const QString path = reportProjectPath(context.programDirectory, page);
        auto engine = std::make_unique<ReportJob>();
        // The project's own directory is passed on so that the project's relative paths resolve
        // from there.
        if (!runPrintJob(*job, QFileInfo(path).absolutePath(), *engine, error))
            return std::nullopt;
        jobs.push_back(std::move(engine));
    }
    return jobs;
}

bool exportJobsPdf(const std::vector<std::unique_ptr<ReportJob>>& jobs, const QString& file, QString* error)
{
    if (!canPaintReports()) {
        setError(error, QStringLiteral("Ohne grafische Oberfläche kann nicht gedruckt werden."));
        return false;
    }
    if (jobs.empty()) {
        setError(error, QStringLiteral("Es gibt keine Seite zu drucken."));
        return false;
    }
    QPdfWriter writer(file);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Kontorix"));
    writer.setTitle(jobs.front()->project().title);
    const auto layoutOf = [](const ReportJob& job) {
        const PageSetup& setup = job.project().page;
        return QPageLayout(QPageSize(QSizeF(setup.width, setup.height), QPageSize::Millimeter),
                           setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    };
    // The first job's layout has to be set before painter.begin, because that call opens the first
    // page. Each later page sets its own job's layout before newPage, so each page gets its own
    // job's size and orientation.
    writer.setPageLayout(layoutOf(*jobs.front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        setError(error, QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(file));
        return false;
    }
    bool first = true;
    for (const auto& job : jobs) {
        for (int i = 0; i < job->pageCount(); ++i) {
            // The first flag stops an empty leading page from being created before the first
            // painted one.
            if (!first) {
                writer.setPageLayout(layoutOf(*job));
                writer.newPage();
            }
            first = false;
            paintReportPage(painter, job->page(i));
        }
    }
    // end can still fail while the file is being finished, so the result is checked here as well.
    if (!painter.end()) {
        setError(error, QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(file));
        return false;
    }
    return true;
}

std::optional<QStringList> renderCashBasisImages(const std::vector<std::unique_ptr<ReportJob>>& jobs,
                                                 const QString& dir, QString* error)
{
    if (!canPaintReports()) {
        setError(error, QStringLiteral("Ohne grafische Oberfläche kann nicht gedruckt werden."));
        return std::nullopt;
    }
    const QDir out(dir);
    // The number is appended to seven zeros: 1 gives 00000001.jpg and 12 gives 000000012.jpg.
    const auto imageName = [](int n) { return QStringLiteral("0000000%1.jpg").arg(n); };
    // Leftover images are removed from number 1 upward, stopping at the first missing number.
    for (int n = 1; out.exists(imageName(n)); ++n)
        QFile::remove(out.filePath(imageName(n)));
    constexpr int dpi = 120;
    // 120 / 0.0254 ≈ 4724.4 dots per metre, which is stored rounded as 4724.
    constexpr double dotsPerMetre = dpi / 0.0254;
    QStringList written;
    for (const auto& job : jobs) {
        const PageSetup& setup = job->project().page;
        const double w = setup.landscape ? setup.height : setup.width;
        const double h = setup.landscape ? setup.width : setup.height;
        for (int i = 0; i < job->pageCount(); ++i) {
            // For example, an A4 portrait page of 210×297 mm at 120 dpi becomes 992×1403 pixels. A
            // landscape page swaps the two sides first.
            QImage image(qRound(w / 25.4 * dpi), qRound(h / 25.4 * dpi), QImage::Format_RGB32);
            image.setDotsPerMeterX(qRound(dotsPerMetre));
            image.setDotsPerMeterY(qRound(dotsPerMetre));
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
                paintReportPage(painter, job->page(i));
            }
            // Numbering continues across jobs, taken from the count written so far.
            const QString file = out.filePath(imageName(int(written.size()) + 1));
            // JPEG at quality 90. A failure stops the loop, but the images already written stay in
            // the directory.
            if (!image.save(file, "JPEG", 90)) {
                setError(error, QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(file));
                return std::nullopt;
            }
            written << file;
        }
    }
    return written;
}

} // namespace kx
