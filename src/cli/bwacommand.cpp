/*
 * Implements bwa. It reads the period options, --pdf and --euro, resolves the period and reads the
 * BWA setup. It then computes the BWA for that period from the year directory. The result is
 * printed as a PDF built from the setup's project file, as JSON with the period and cumulative
 * amount of every computed line, or as a flat record of every non-empty line text.
 */
#include "context.h"
#include "periodoptions.h"
#include "reportoutput.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "reports/bwa.h"
#include "reports/yearruns.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace kx::cli {

namespace {

// bwa [--month M | --quarter Q | --year JAHR | --from D --to D] [--euro] [--pdf FILE]
int bwa(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("bwa erwartet keine weiteren Wörter."));
    const PeriodOptions periodOptions(c);
    const auto pdf = c.option(QStringLiteral("pdf"));
    const bool euro = c.flag(QStringLiteral("euro"));
    if (const int r = c.rejectUnusedOptions(); r != Success)
        return r;
    if (const int r = c.openCurrentYear(); r != Success)
        return r;
    int rc = Success;
    const auto period = periodOptions.resolve(c, &rc);
    if (!period)
        return rc;
    QString problem;
    const auto setup = readBwaSetup(c.state(), &problem);
    if (!setup)
        return c.fail(DataError, problem);

    ErrorList hints;
    NullProgress progress;
    // The window's call: a connection of its own for the one run.
    const auto result =
        computeBwaOfYear(c.state().Jahrverzeichnis, bwaRequest(*setup, *period, euro), hints, progress, &problem);
    if (!result)
        return c.fail(DataError, problem.isEmpty() ? QStringLiteral("Die BWA wurde abgebrochen.") : problem);
    if (hasPeriodFindings(hints))
        c.ui().showHints(hints);

    ReportValues values;
    // The values are filled before the PDF branch, which is the only one that uses them.
    storeBwa(values, *result);
    if (pdf) {
        const auto job = buildBwaJob(reportContextOf(c.state(), values), setup->projectFile, &problem);
        if (!job)
            return c.fail(DataError, problem);
        return printJobToPdf(c, *job, *pdf);
    }

    const QStringList texts = result->table.texts();
    if (c.out().json()) {
        // Every computed line with the period's amount and the amount from
        // the fiscal year's first day to the period's end.
        QJsonArray lines;
        // The cumulative amount of line n is stored at cumulativeOffset + n. A line with neither
        // amount is skipped, and a missing one is written as a zero Amount.
        for (const int n : bwaComputedLines()) {
            const auto inPeriod = result->table.entry(n);
            const auto cumulative = result->table.entry(BwaTable::cumulativeOffset + n);
            if (!inPeriod && !cumulative)
                continue;
            lines.append(QJsonObject{{QStringLiteral("Zeile"), n},
                                     {QStringLiteral("Betrag"), jsonAmount(inPeriod.value_or(Amount()))},
                                     {QStringLiteral("BetragKumuliert"), jsonAmount(cumulative.value_or(Amount()))}});
        }
        printJson(QJsonObject{{QStringLiteral("Zeitraum"), jsonPeriod(*period)},
                              {QStringLiteral("Auswertung"), result->evaluation},
                              {QStringLiteral("Zeilen"), lines}});
        return Success;
    }
    Fields fields{{QStringLiteral("ZEITRAUM"), result->period}, {QStringLiteral("AUSWERTUNG"), result->evaluation}};
    // Line n is written as "BWA.n"; empty texts are left out, so the numbers can have gaps.
    for (int n = 0; n < texts.size(); ++n)
        if (!texts[n].isEmpty())
            fields.append({QStringLiteral("BWA.%1").arg(n), texts[n]});
    c.out().record(fields);
    return Success;
}

} // namespace

int runBwa(Context& c)
{
    return bwa(c);
}

} // namespace kx::cli
