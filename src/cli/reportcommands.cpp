#include "context.h"
#include "reportoutput.h"

#include "books/companystate.h"
#include "common/regularfile.h"
#include "report/reportjob.h"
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

// Job data larger than this is refused; reading stops at the limit.
constexpr qint64 kMaxDataBytes = 512 * 1024 * 1024;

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

// Values of the job data are texts; numbers and truth values are taken as
// their text, anything else is refused.
bool readValues(const QJsonObject& object, const QString& where, QList<QPair<QString, QString>>& values, QString* problem)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isString())
            values.append({it.key(), v.toString()});
        else if (v.isDouble())
            values.append({it.key(), QString::number(v.toDouble(), 'g', 15)});
        else if (v.isBool())
            values.append({it.key(), v.toBool() ? QStringLiteral("1") : QStringLiteral("0")});
        else if (v.isNull())
            values.append({it.key(), QString()});
        else {
            *problem = QStringLiteral("%1.%2 ist kein Text.").arg(where, it.key());
            return false;
        }
    }
    return true;
}

struct JobData {
    QList<QPair<QString, QString>> variables;
    QList<QList<QPair<QString, QString>>> records;
};

std::optional<JobData> readJobData(const QString& path, QString* problem)
{
    const QString name = QFileInfo(path).fileName();
    // A regular file only, never more than the limit: /dev/zero or a pipe
    // would otherwise be read without end.
    const RegularFileRead read = readRegularFile(path, kMaxDataBytes, QStringLiteral("Die Datendatei"));
    if (!read.bytes) {
        *problem = read.error;
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*read.bytes, &error);
    const QString broken = QStringLiteral("Die Datendatei \"%1\" ist fehlerhaft: ").arg(name);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        *problem = broken + QStringLiteral("kein JSON-Objekt (%1).").arg(error.errorString());
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != QLatin1String("variables") && it.key() != QLatin1String("records")) {
            *problem = broken + it.key() + QStringLiteral(" ist unbekannt.");
            return std::nullopt;
        }
    JobData data;
    QString what;
    const QJsonValue variables = root.value(QStringLiteral("variables"));
    if (!variables.isUndefined() && !variables.isObject()) {
        *problem = broken + QStringLiteral("variables ist kein Objekt.");
        return std::nullopt;
    }
    if (!readValues(variables.toObject(), QStringLiteral("variables"), data.variables, &what)) {
        *problem = broken + what;
        return std::nullopt;
    }
    const QJsonValue records = root.value(QStringLiteral("records"));
    if (!records.isUndefined() && !records.isArray()) {
        *problem = broken + QStringLiteral("records ist keine Liste.");
        return std::nullopt;
    }
    const QJsonArray list = records.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("records[%1]").arg(i);
        if (!list[i].isObject()) {
            *problem = broken + where + QStringLiteral(" ist kein Objekt.");
            return std::nullopt;
        }
        data.records.append(QList<QPair<QString, QString>>());
        if (!readValues(list[i].toObject(), where, data.records.back(), &what)) {
            *problem = broken + what;
            return std::nullopt;
        }
    }
    return data;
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
    JobData data;
    if (dataFile) {
        QString problem;
        const auto read = readJobData(*dataFile, &problem);
        if (!read)
            return c.fail(DataError, problem);
        data = *read;
    }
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
    job.defineVariableStart();
    job.defineFieldStart();
    for (const auto& [name, value] : std::as_const(data.variables))
        job.defineVariable(name, value);
    ReportError error;
    if (!job.start(*kind, path, &error))
        return c.fail(DataError, printFailureMessage(error, path));
    job.print();
    if (*kind == ProjectKind::List) {
        for (const auto& record : std::as_const(data.records)) {
            job.defineFieldStart();
            for (const auto& [name, value] : record)
                job.defineField(name, value);
            job.printRecord();
        }
    }
    job.end();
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
