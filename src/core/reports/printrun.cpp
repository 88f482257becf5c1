#include "printrun.h"

#include "common/progress.h"
#include "report/reportrender.h"
#include "reportdata/printsteps.h"

#include <QDir>

namespace kx {

namespace {

void define(ReportJob& engine, const NameList& names, bool asFields)
{
    for (const NamedText& n : names.items())
        asFields ? engine.defineField(n.name, n.text) : engine.defineVariable(n.name, n.text);
}

// A record's fields: only the names the project prints. A record brings a
// hundred names or more (every column, the accounts' and company's names),
// and defining each for every record of a year is most of a long print.
void defineReferenced(ReportJob& engine, const NameList& names)
{
    for (const QString& name : engine.referencedNames())
        if (names.contains(name))
            engine.defineField(name, names.value(name));
}

} // namespace

namespace {

// From how many records on a print reports its progress, and how often.
constexpr qint64 kLongPrintRecords = 500;
constexpr qint64 kRecordsPerReport = 100;

bool runInto(const PrintJob& job, const QString& reportDirectory, ReportJob& engine, QString* error,
             Progress* progress, const std::function<void(ReportJob&)>& afterStart)
{
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        engine = ReportJob();
        return false;
    };
    if (job.type != ProjectType::List && job.type != ProjectType::Card)
        return fail(QStringLiteral("Der Bericht %1 ist weder eine Liste noch eine Karte.").arg(job.projectFile));
    const QString path = QDir(reportDirectory).filePath(job.projectFile);
    engine.defineVariableStart();
    define(engine, job.variables, false);
    ReportError startError;
    if (!engine.start(job.type == ProjectType::List ? ProjectKind::List : ProjectKind::Card, path, &startError))
        return fail(printFailureMessage(startError, path));
    if (job.groupStartsPage)
        engine.setGroupStartsPage(*job.groupStartsPage);
    if (afterStart)
        afterStart(engine);
    engine.print();
    if (job.type == ProjectType::List && job.openRecords) {
        std::unique_ptr<ReportRecords> records = job.openRecords();
        qint64 count = 0;
        bool reporting = false;
        while (records->next()) {
            engine.defineFieldStart();
            defineReferenced(engine, job.fields);
            defineReferenced(engine, records->names());
            const int pagesBefore = engine.pageCount();
            engine.printRecord(records->detail());
            ++count;
            if (!progress)
                continue;
            // A long print says where it is: the page it goes on to and the
            // record it has come to. A short one shows no waiting window.
            reporting = reporting || count >= kLongPrintRecords;
            if (!reporting)
                continue;
            if (engine.pageCount() != pagesBefore)
                progress->setAction(nextPageText(engine.pageCount()));
            else if (count % kRecordsPerReport == 0)
                progress->setAction(recordProgressText(int(count)));
            if (count % kRecordsPerReport == 0 && progress->cancelled())
                return fail(QString());
        }
        if (!records->error().isEmpty())
            return fail(records->error());
    }
    engine.end();
    return true;
}

} // namespace

bool runPrintJob(const PrintJob& job, const QString& reportDirectory, ReportJob& engine, QString* error,
                 Progress* progress)
{
    return runInto(job, reportDirectory, engine, error, progress, {});
}

std::optional<PrintedPdf> printJobToPdfFile(const PrintJob& job, const QString& reportDirectory,
                                            const QString& pdfFile, QString* error, Progress* progress)
{
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    // The counting run, when a page shows what only the end knows.
    std::optional<ReportJob::Counted> counted;
    ReportJob probe;
    ReportError unread; // a project that cannot be read fails below with its message
    if (job.type == ProjectType::List
        && probe.start(ProjectKind::List, QDir(reportDirectory).filePath(job.projectFile), &unread)
        && probe.needsCountingRun()) {
        ReportJob engine;
        if (!runInto(job, reportDirectory, engine, error, progress,
                     [](ReportJob& started) { started.streamPages({}); }))
            return std::nullopt;
        counted = engine.counted();
    }
    ReportPdfWriter writer;
    ReportError writeError;
    bool begun = false;
    ReportJob engine;
    QString runError;
    const bool ran = runInto(job, reportDirectory, engine, &runError, progress, [&](ReportJob& started) {
        begun = writer.begin(pdfFile, started.project().page, started.project().title, &writeError);
        started.streamPages(
            [&](const ReportPage& page, int) {
                if (!begun)
                    return false;
                writer.addPage(page);
                return true;
            },
            counted);
    });
    if (!ran)
        return fail(runError);
    const QString projectPath = QDir(reportDirectory).filePath(job.projectFile);
    if (!begun)
        return fail(printFailureMessage(writeError, projectPath));
    if (counted && counted->pages != engine.pageCount())
        return fail(QStringLiteral("Die Daten haben sich während des Drucks geändert. Bitte drucken Sie erneut."));
    if (!writer.finish(&writeError))
        return fail(printFailureMessage(writeError, projectPath));
    return PrintedPdf{engine.recordCount(), engine.pageCount()};
}

} // namespace kx
