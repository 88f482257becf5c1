#include "context.h"
#include "reportoutput.h"

#include "books/companystate.h"
#include "report/reportjob.h"
#include "reportdata/jobdatafile.h"
#include "reportdata/printjob.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportlocations.h"
#include "reports/printrun.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kx::cli {

namespace {

QString reportsDir() { return deliveredReportDirectory(); }

// A project is a path, or the name of a delivered project (BU_JOUR.LST).
QString projectPath(const QString& given)
{
    if (QFileInfo::exists(given) || given.contains(QLatin1Char('/')))
        return given;
    const QDir dir(reportsDir());
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(given, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return given;
}

int listProjects(Context& c)
{
    if (c.line().words.size() != 2)
        return c.fail(Usage, QStringLiteral("report list erwartet keine weiteren Angaben."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    QList<Fields> rows;
    const QDir dir(reportsDir());
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const auto kind = projectKindOfFile(name);
        if (!kind)
            continue;
        // The VAT pages carry a year in their names: the one in the name counts.
        static const QRegularExpression yearIn(QStringLiteral("_(\\d{4})_"));
        const auto year = yearIn.match(name);
        const auto delivered = printProject(name, year.hasMatch() ? year.captured(1).toInt() : 0);
        rows.append({{QStringLiteral("Projekt"), name},
                     {QStringLiteral("Typ"), *kind == ProjectKind::List ? QStringLiteral("Liste") : QStringLiteral("Karte")},
                     {QStringLiteral("Druckart"), delivered ? QVariant(delivered->kind) : QVariant()}});
    }
    c.out().list(rows, {QStringLiteral("Projekt"), QStringLiteral("Typ"), QStringLiteral("Druckart")});
    return Success;
}

int printProject(Context& c)
{
    if (c.line().words.size() != 2)
        return c.fail(Usage, QStringLiteral("report erwartet genau ein Projekt."));
    const auto pdf = c.option(QStringLiteral("pdf"));
    const auto png = c.option(QStringLiteral("png"));
    const auto html = c.option(QStringLiteral("html"));
    const auto dataFile = c.option(QStringLiteral("values"));
    const auto kindText = c.option(QStringLiteral("kind"));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (int(pdf.has_value()) + int(png.has_value()) + int(html.has_value()) != 1)
        return c.fail(Usage, QStringLiteral("Geben Sie genau eine Ausgabe an: --pdf DATEI, --png VERZEICHNIS oder --html DATEI."));

    const QString path = projectPath(c.line().words[1]);
    if (kindText && dataFile)
        return c.fail(Usage, QStringLiteral("--kind und --values schließen sich aus."));
    const auto kind = projectKindOfFile(path);
    if (!kind)
        return c.fail(Refused, QStringLiteral("\"%1\" ist kein Listen- (.LST) oder Karteikartenprojekt (.CRD).")
                                   .arg(QFileInfo(path).fileName()));

    ReportJob job;
    if (kindText) {
        // The kind's own source in the open year, as the print windows run it.
        const auto printKind = parseInteger(*kindText);
        if (!printKind || *printKind < 0 || *printKind > 21)
            return c.fail(Usage, QStringLiteral("--kind erwartet eine Druckart von 0 bis 21: ") + *kindText);
        if (const int rc = c.openCurrentYear(); rc != Success)
            return rc;
        static const ReportValues noComputedValues;
        const ReportContext context = reportContextOf(c.state(), noComputedValues);
        const QString file = QFileInfo(path).fileName();
        QString problem;
        const std::optional<PrintJob> printJob =
            *kind == ProjectKind::List ? buildListJob(context, {*printKind, file, std::nullopt, {}}, &problem)
                                       : buildCardJob(context, *printKind, file, std::nullopt, &problem);
        if (!printJob)
            return c.fail(DataError, problem);
        if (!runPrintJob(*printJob, QFileInfo(path).absolutePath(), job, &problem))
            return c.fail(DataError, problem);
        return writeReportOutput(c, job, path, pdf, png, html);
    }
    // The job as the print windows run it: define, start, print the page
    // objects, each record's fields (again on the next page when full), end.
    // The job data file is checked whole first and then read again record
    // by record as they print, so a year's records never sit in memory.
    QString problem;
    const auto printJob = jobDataPrintJob(QFileInfo(path).fileName(),
                                          *kind == ProjectKind::List ? ProjectType::List : ProjectType::Card,
                                          dataFile.value_or(QString()), &problem);
    if (!printJob)
        return c.fail(DataError, problem);
    const QString directory = QFileInfo(path).absolutePath();
    if (pdf) {
        // Page by page into the file.
        const auto printed = printJobToPdfFile(*printJob, directory, *pdf, &problem);
        if (!printed)
            return c.fail(DataError, problem);
        c.out().record({{QStringLiteral("Projekt"), QFileInfo(path).fileName()},
                        {QStringLiteral("Datensaetze"), printed->records},
                        {QStringLiteral("Seiten"), printed->pages},
                        {QStringLiteral("Ausgabe"), *pdf}});
        return Success;
    }
    if (!runPrintJob(*printJob, directory, job, &problem))
        return c.fail(DataError, problem);
    return writeReportOutput(c, job, path, pdf, png, html);
}

} // namespace

// report list | report PROJEKT [--kind K | --values DATEI] (--pdf DATEI | --png VERZEICHNIS | --html DATEI)
int runReport(Context& c)
{
    if (c.line().words.value(1) == QLatin1String("list"))
        return listProjects(c);
    return printProject(c);
}

} // namespace kx::cli
