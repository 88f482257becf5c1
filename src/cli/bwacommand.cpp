#include "context.h"
#include "reportoutput.h"

#include "common/errorlist.h"
#include "common/numbers.h"
#include "common/progress.h"
#include "reports/bwa.h"
#include "store/database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace kx::cli {

namespace {

// A whole number within [low, high] from an option, or a usage failure.
std::optional<int> numberOption(Context& c, const QString& name, int low, int high, int* rc)
{
    const auto text = c.option(name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int n = text->trimmed().toInt(&ok);
    if (!ok || n < low || n > high) {
        *rc = c.fail(Usage, QStringLiteral("--%1 erwartet eine Zahl von %2 bis %3: %4").arg(name).arg(low).arg(high).arg(*text));
        return std::nullopt;
    }
    return n;
}

// bwa [--month M | --quarter Q | --year JAHR | --from D --to D] [--euro] [--pdf FILE]
int bwa(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("bwa erwartet keine weiteren Wörter."));
    int rc = Success;
    const auto month = numberOption(c, QStringLiteral("month"), 1, 12, &rc);
    const auto quarter = numberOption(c, QStringLiteral("quarter"), 1, 4, &rc);
    if (rc != Success)
        return rc;
    const auto year = c.option(QStringLiteral("year"));
    const auto from = c.option(QStringLiteral("from"));
    const auto to = c.option(QStringLiteral("to"));
    const auto pdf = c.option(QStringLiteral("pdf"));
    const bool euro = c.flag(QStringLiteral("euro"));
    if (int(month.has_value()) + int(quarter.has_value()) + int(year.has_value()) + int(from || to) > 1)
        return c.fail(Usage, QStringLiteral("Bitte nur einen Zeitraum angeben: --month, --quarter, --year oder --from/--to."));
    if (bool(from) != bool(to))
        return c.fail(Usage, QStringLiteral("Ein freier Zeitraum braucht --from und --to."));
    QDate first, last;
    if (from && !(first = parseDate(*from)).isValid())
        return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *from);
    if (to && !(last = parseDate(*to)).isValid())
        return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *to);
    if (const int r = c.rejectUnusedOptions(); r != Success)
        return r;
    if (const int r = c.openCurrentYear(); r != Success)
        return r;
    // --year names the open fiscal year; the analysis never reads another.
    if (year && year->trimmed() != QString::number(c.state().AktJahr))
        return c.fail(Usage, QStringLiteral("Die BWA rechnet im geöffneten Buchungsjahr %1, nicht in %2.")
                                 .arg(c.state().AktJahr)
                                 .arg(*year));

    QString problem;
    const auto setup = readBwaSetup(c.state(), &problem);
    if (!setup)
        return c.fail(DataError, problem);
    const int fiscalYear = c.state().AktJahr;
    EvaluationPeriod period = fiscalYearEvaluationPeriod(fiscalYear, setup->fiscalYear);
    if (month)
        period = monthEvaluationPeriod(fiscalYear, setup->fiscalYear, *month);
    else if (quarter)
        period = quarterEvaluationPeriod(fiscalYear, setup->fiscalYear, *quarter - 1);
    else if (from) {
        const auto range = freeEvaluationPeriod(first, last, &problem);
        if (!range)
            return c.fail(Usage, problem);
        period = *range;
    }

    Database db(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    ErrorList hints;
    NullProgress progress;
    const auto result = computeBwa(db, bwaRequest(*setup, period, euro), hints, progress, &problem);
    if (!result)
        return c.fail(DataError, problem.isEmpty() ? QStringLiteral("Die BWA wurde abgebrochen.") : problem);
    if (hasPeriodFindings(hints))
        c.ui().showHints(hints);

    ReportValues values;
    storeBwa(values, *result);
    if (pdf) {
        const auto job = buildBwaJob(reportContextOf(c.state(), values), setup->projectFile, &problem);
        if (!job)
            return c.fail(DataError, problem);
        return printJobToPdf(c, *job, *pdf);
    }

    const QStringList texts = result->table.texts();
    if (c.out().json()) {
        QJsonObject entries;
        for (int n = 0; n < texts.size(); ++n)
            if (!texts[n].isEmpty())
                entries.insert(QString::number(n), texts[n]);
        QJsonObject top{{QStringLiteral("ZEITRAUM"), result->period},
                        {QStringLiteral("AUSWERTUNG"), result->evaluation},
                        {QStringLiteral("entries"), entries}};
        QTextStream(stdout) << QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Indented));
        return Success;
    }
    Fields fields{{QStringLiteral("ZEITRAUM"), result->period}, {QStringLiteral("AUSWERTUNG"), result->evaluation}};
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
