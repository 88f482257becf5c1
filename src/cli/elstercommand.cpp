#include "context.h"
#include "periodoptions.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "vat/elstercheck.h"
#include "vat/elsterfiling.h"
#include "vat/elsterxml.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

namespace kx::cli {

namespace {

const QString kHeaderFile = QStringLiteral("KOPFSATZ.TXT");
const QString kEustFile = QStringLiteral("EUST.TXT");
const QString kXmlFile = QStringLiteral("USTVA.XML");

// Whole or not at all: a check that stopped half-way must not leave a
// mixture of old and new files that another tool might submit.
bool writeWhole(const QString& path, const QByteArray& content, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    *error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, file.errorString());
    return false;
}

// elster check --month M|--quarter Q|--year JAHR [--corrected] [--documents] [--test] --dir DIR
int check(Context& c)
{
    for (const char* other : {"from", "to"})
        if (c.option(QLatin1String(other)))
            return c.fail(Usage, QStringLiteral("elster check kennt als Zeitraum nur --month, --quarter oder --year."));
    const PeriodOptions periodOptions(c);
    const auto dir = c.option(QStringLiteral("dir"));
    const bool corrected = c.flag(QStringLiteral("corrected"));
    const bool documents = c.flag(QStringLiteral("documents"));
    const bool test = c.flag(QStringLiteral("test"));
    if (!dir || dir->trimmed().isEmpty())
        return c.fail(Usage, QStringLiteral("elster check braucht --dir VERZEICHNIS."));
    if (const int r = c.rejectUnusedOptions(); r != Success)
        return r;
    if (const int r = c.openCurrentYear(); r != Success)
        return r;
    int rc = Success;
    const auto period = periodOptions.resolve(c, &rc);
    if (!period)
        return rc;

    // The company must be set up for the filing before anything is computed
    // or written.
    QString problem;
    const auto filer = readElsterFiler(c.state(), &problem);
    if (!filer)
        return c.fail(DataError, problem);
    ErrorList hints;
    NullProgress progress;
    bool noVat = false;
    const auto run = runVatReturn(c.state(), *period, hints, c.ui(), progress, &problem, &noVat);
    if (!run)
        return c.fail(noVat ? Refused : DataError, problem);
    if (hints.lines().size() > 2)
        c.ui().showHints(hints);
    if (run->result.aborted)
        return c.fail(DataError, QStringLiteral("Die Berechnung wurde abgebrochen, es wird nichts geschrieben."));
    const VatReturnPeriod& p = run->period;
    const ElsterPreReturn input = preReturnInput(*filer, *run, {test, corrected, documents}, c.clock().now());

    const ElsterRecords records = buildPreReturnRecords(input, &problem);
    if (records.header.isEmpty())
        return c.fail(DataError, problem);
    if (!QDir().mkpath(*dir))
        return c.fail(DataError, QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.").arg(*dir));
    const QDir target(*dir);
    const QString headerPath = target.filePath(kHeaderFile);
    const QString eustPath = target.filePath(kEustFile);
    const QString xmlPath = target.filePath(kXmlFile);
    if (!writeWhole(headerPath, records.header, &problem) || !writeWhole(eustPath, records.eust, &problem)
        || !writeWhole(xmlPath, preReturnXml(input), &problem))
        return c.fail(DataError, problem);

    // The check reads what was written, not what is in memory.
    QFile headerFile(headerPath);
    const QByteArray header = headerFile.open(QIODevice::ReadOnly) ? headerFile.readAll() : QByteArray();
    const ElsterCheckResult checked = checkElsterFile(header, eustPath, filer->state);

    if (c.out().json()) {
        QJsonArray faults;
        for (const ElsterFaultText& f : checked.faults)
            faults.append(QJsonObject{{QStringLiteral("number"), static_cast<int>(f.fault)},
                                      {QStringLiteral("text"), f.text}});
        QJsonObject top{{QStringLiteral("ok"), checked.accepted()},
                        {QStringLiteral("faults"), faults},
                        {QStringLiteral("period"), QJsonObject{{QStringLiteral("year"), p.year},
                                                               {QStringLiteral("text"), p.text},
                                                               {QStringLiteral("code"), p.code}}},
                        {QStringLiteral("taxNumber"), input.common.taxNumber13},
                        {QStringLiteral("test"), test},
                        {QStringLiteral("files"), QJsonArray{headerPath, eustPath, xmlPath}}};
        QTextStream(stdout) << QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Indented));
    } else {
        Fields fields{{QStringLiteral("ZEITRAUM"), p.text},
                      {QStringLiteral("Steuernummer"), input.common.taxNumber13},
                      {QStringLiteral("Kopfsatz"), headerPath},
                      {QStringLiteral("Daten"), eustPath},
                      {QStringLiteral("XML"), xmlPath}};
        if (checked.accepted())
            fields.append({QStringLiteral("Prüfung"), QStringLiteral("OK")});
        for (const ElsterFaultText& f : checked.faults)
            fields.append({QStringLiteral("FEHLERCODE %1").arg(static_cast<int>(f.fault)), f.text});
        c.out().record(fields);
    }
    return checked.accepted() ? Success : Refused;
}

} // namespace

int runElster(Context& c)
{
    const QStringList& words = c.line().words;
    if (words.size() == 2 && words[1] == QLatin1String("check"))
        return check(c);
    return c.fail(Usage, QStringLiteral("elster kennt nur: elster check."));
}

} // namespace kx::cli
