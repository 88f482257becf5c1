/*
 * Implements the zm command for the recapitulative statement. It reads the statement rows for a
 * quarter, or for the whole year, from the open year's database and writes them as a PDF, an XML
 * or CSV file, JSON, or a listing. Validation comes first: no extra words, no period option other
 * than the quarter, at most one file output and no unused options. Then the year is opened and the
 * period resolved. A whole-year period is passed on as no range at all, and every output is built
 * from the same rows.
 */
#include "context.h"
#include "periodoptions.h"
#include "postingfields.h"
#include "reportoutput.h"

#include "books/companystate.h"
#include "reports/recapitulative.h"
#include "reports/statementrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace kx::cli {

// zm [--quarter Q] [--corrected] [--xml DATEI | --csv DATEI | --pdf DATEI]
int runZm(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("zm erwartet keine weiteren Wörter."));
    // The statement is made per quarter (or, as the window opens, for the year).
    for (const char* other : {"month", "from", "to"})
        if (c.option(QLatin1String(other)))
            return c.fail(Usage, QStringLiteral("zm kennt als Zeitraum nur --quarter."));
    // Built before unused options are rejected, and resolved only after the year is open.
    const PeriodOptions periodOptions(c);
    const auto xml = c.option(QStringLiteral("xml"));
    const auto csv = c.option(QStringLiteral("csv"));
    const auto pdf = c.option(QStringLiteral("pdf"));
    const bool corrected = c.flag(QStringLiteral("corrected"));
    // Counts the file outputs given; two or more is a usage error.
    if (int(bool(xml)) + int(bool(csv)) + int(bool(pdf)) > 1)
        return c.fail(Usage, QStringLiteral("Bitte nur eine Ausgabe angeben: --xml, --csv oder --pdf."));
    if (const int unused = c.rejectUnusedOptions(); unused != Success)
        return unused;
    if (const int opened = c.openCurrentYear(); opened != Success)
        return opened;

    const CompanyState& s = c.state();
    int rc = Success;
    const auto period = periodOptions.resolve(c, &rc);
    if (!period)
        return rc;
    // A period covering the whole year becomes nullopt, so the reader and the print job get no
    // range rather than the year's dates.
    const std::optional<DateRange> range = period->wholeYear() ? std::nullopt : std::optional(period->range);

    Database db(s.Jahrverzeichnis, Database::Mode::ReadOnly);
    // A database that did not open is reported with its own last error before any read.
    if (!db.isOpen())
        return c.fail(DataError, db.lastError());
    QString problem;
    const auto rows = readRecapitulative(db, range, &problem);
    if (!rows)
        return c.fail(DataError, problem);

    if (pdf) {
        ReportValues values;
        values.period = period->text;
        values.corrected = corrected;
        // An empty job with no problem text means there are no rows to print. Both kinds of empty
        // job are refusals, not data errors.
        const auto job = buildRecapPrintJob(reportContextOf(s, values), range, *rows, &problem);
        if (!job)
            return problem.isEmpty() ? c.fail(Refused, QStringLiteral("Die Liste ist leer, es wird nichts gedruckt."))
                                     : c.fail(Refused, problem);
        return printJobToPdf(c, *job, *pdf);
    }
    if (xml || csv) {
        QString text;
        if (xml) {
            // The XML needs the company's stored values, read from the program directory for the
            // current company.
            NameList mandant;
            if (!readCompanyValues(s.Programmverzeichnis, s.AktMandant, mandant, &problem))
                return c.fail(DataError, problem);
            text = recapXml(recapCompanyOf(mandant, s.AktJahr), period->text, corrected, *rows);
        } else {
            text = recapCsv(*rows);
        }
        // Exactly one of xml and csv holds a value here, so path is that file.
        const QString path = xml ? *xml : *csv;
        if (!saveRecapFile(path, text, &problem))
            return c.fail(DataError, problem);
        // Only the file and the row count are reported; the rows themselves go into the file.
        if (c.out().json()) {
            printJson(QJsonObject{{QStringLiteral("Datei"), path}, {QStringLiteral("AnzahlZeilen"), int(rows->size())}});
        } else {
            QTextStream(stdout) << recapSavedMessage(path) << "\n";
        }
        return Success;
    }

    QList<Fields> list;
    // Each listing row is the posting's fields followed by EG_ID and the row's line.
    for (const RecapRow& r : *rows) {
        Fields f = postingFields(r.posting);
        f.append({QStringLiteral("EG_ID"), r.egId});
        f.append({QStringLiteral("Zeile"), r.line()});
        list.append(f);
    }
    if (c.out().json()) {
        QJsonArray array;
        for (const RecapRow& r : *rows) {
            QJsonObject o;
            for (const auto& [name, value] : postingFields(r.posting))
                o.insert(name, jsonValue(value));
            o.insert(QStringLiteral("EG_ID"), r.egId);
            // The position fields are JSON null when the row has no position.
            o.insert(QStringLiteral("SUSTPOS"), r.sollPos ? QJsonValue(*r.sollPos) : QJsonValue());
            o.insert(QStringLiteral("HUSTPOS"), r.habenPos ? QJsonValue(*r.habenPos) : QJsonValue());
            o.insert(QStringLiteral("Laenderkennzeichen"), r.countryCode());
            o.insert(QStringLiteral("UStIdNr"), r.idNumber());
            o.insert(QStringLiteral("Dreiecksgeschaeft"), r.triangular());
            array.append(o);
        }
        printJson(QJsonObject{{QStringLiteral("Zeitraum"), jsonPeriod(*period)}, {QStringLiteral("Buchungen"), array}});
        return Success;
    }
    QStringList columns = postingColumns();
    columns << QStringLiteral("EG_ID") << QStringLiteral("Zeile");
    c.out().list(list, columns);
    // The period label follows the table as a plain line on standard output.
    QTextStream(stdout) << "Zeitraum: " << period->text << "\n";
    return Success;
}

} // namespace kx::cli
