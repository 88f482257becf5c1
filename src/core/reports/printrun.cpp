#include "printrun.h"

#include "common/progress.h"

#include <QDir>

namespace kx {

namespace {

void define(ReportJob& engine, const NameList& names, bool asFields)
{
    for (const NamedText& n : names.items())
        asFields ? engine.defineField(n.name, n.text) : engine.defineVariable(n.name, n.text);
}

} // namespace

bool runPrintJob(const PrintJob& job, const QString& reportDirectory, ReportJob& engine, QString* error,
                 Progress* progress)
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
    engine.print();
    if (job.type == ProjectType::List && job.openRecords) {
        std::unique_ptr<ReportRecords> records = job.openRecords();
        qint64 count = 0;
        while (records->next()) {
            engine.defineFieldStart();
            define(engine, job.fields, true);
            define(engine, records->names(), true);
            engine.printRecord(records->detail());
            if (progress && ++count % 500 == 0) {
                progress->setStep(count, 0);
                if (progress->cancelled())
                    return fail(QString());
            }
        }
        if (!records->error().isEmpty())
            return fail(records->error());
    }
    engine.end();
    return true;
}

} // namespace kx
