#include "context.h"
#include "periodoptions.h"
#include "reportoutput.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "reportdata/reportlocations.h"
#include "reportdata/reportnames.h"
#include "reports/accountstatements.h"
#include "reports/printrun.h"
#include "reports/yearruns.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace kx::cli {

namespace {

std::optional<int> choice(Context& c, const QString& option, const QStringList& values, int* rc)
{
    const auto given = c.option(option);
    if (!given)
        return std::nullopt;
    const qsizetype at = values.indexOf(*given);
    if (at < 0) {
        *rc = c.fail(Usage, QStringLiteral("--%1 erwartet %2: %3").arg(option, values.join(QStringLiteral("|")), *given));
        return std::nullopt;
    }
    return int(at);
}

// A line of the statement: the posting's date, number and text, the
// counter account, whether the line is a VAT amount the posting carried
// automatically, and the amount on its side (0 on the other).
QJsonObject lineJson(const StatementLine& l)
{
    return {{QStringLiteral("Datum"), jsonDate(l.date)},
            {QStringLiteral("Buchungsnummer"), l.document},
            {QStringLiteral("Buchungstext"), l.text},
            {QStringLiteral("Gegenkonto"), l.counterAccount},
            {QStringLiteral("Automatik"), l.automatic},
            {QStringLiteral("Soll"), jsonAmount(l.debitSide ? l.debit : Amount())},
            {QStringLiteral("Haben"), jsonAmount(l.debitSide ? Amount() : l.credit)}};
}

// The account's object with its lines left empty; they are written as read.
QJsonObject accountJson(const AccountStatement& s)
{
    return {{QStringLiteral("Kontonummer"), s.number},
            {QStringLiteral("Kontobezeichnung"), s.name},
            {QStringLiteral("Anfangsbestand"), jsonAmount(s.opening)},
            {QStringLiteral("Zeilen"), QJsonArray()},
            {QStringLiteral("Summen"), QJsonObject{{QStringLiteral("Soll"), jsonAmount(s.debitTotal)},
                                                   {QStringLiteral("Haben"), jsonAmount(s.creditTotal)},
                                                   {QStringLiteral("SaldoNeu"), jsonAmount(s.newBalance)}}}};
}

// Account by account, line by line as the reader gives them: the JSON or
// text of a year is never built whole. False with the reader's failure;
// the JSON then stays open, so output cut short is not taken for the whole.
bool writeJson(AccountStatementReader& reader, const EvaluationPeriod& period)
{
    JsonObjectWriter writer({}, QStringLiteral("Konten"));
    while (reader.nextAccount()) {
        writer.beginElement(accountJson(reader.account()), QStringLiteral("Zeilen"));
        while (reader.nextLine())
            writer.nestedElement(lineJson(reader.line()));
        if (!reader.error().isEmpty())
            return false;
        writer.endElement();
    }
    if (!reader.error().isEmpty())
        return false;
    writer.finish({{QStringLiteral("Zeitraum"), jsonPeriod(period)}});
    return true;
}

bool writeText(AccountStatementReader& reader, const QString& period)
{
    QTextStream out(stdout);
    out << "Konto-Auszug " << period << "\n";
    while (reader.nextAccount()) {
        const AccountStatement& s = reader.account();
        out << "\nKonto: " << s.number << " " << s.name << "    Saldo alt: " << reportGroupedText(s.opening) << "\n";
        while (reader.nextLine()) {
            const StatementLine& l = reader.line();
            out << l.date.toString(QStringLiteral("dd.MM.yyyy")) << "  " << l.document.leftJustified(12) << " "
                << l.text.leftJustified(30, QLatin1Char(' '), true) << " " << QString::number(l.counterAccount).rightJustified(8)
                << (l.automatic ? " X " : "   ")
                << (l.debitSide ? reportGroupedText(l.debit) : QString()).rightJustified(14)
                << (l.debitSide ? QString() : reportGroupedText(l.credit)).rightJustified(14) << "\n";
        }
        if (!reader.error().isEmpty())
            return false;
        out << "Soll: " << reportGroupedText(s.debitTotal) << "  Haben: " << reportGroupedText(s.creditTotal)
            << "  Saldo neu: " << reportGroupedText(s.newBalance) << "\n";
    }
    return reader.error().isEmpty();
}

} // namespace

// statements [--from D --to D | --month M | --quarter Q] [--range A-B] [--group 0..3]
//            [--scope all|batch|dialog] [--order doc|date|credit|debit|text]
//            [--new-page] [--zero-accounts] [--vat-separate] [--pdf FILE | --png DIR]
int runStatements(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("statements erwartet keine weiteren Wörter."));
    int rc = Success;
    const PeriodOptions periodOptions(c);
    StatementRequest request;
    if (const auto group = c.option(QStringLiteral("group"))) {
        const auto g = parseInteger(*group);
        if (!g || *g < 0 || *g > 3)
            return c.fail(Usage, QStringLiteral("--group erwartet 0 bis 3: ") + *group);
        if (*g > 0)
            request.range = statementRangeOf(StatementSelection(*g));
    }
    if (const auto range = c.option(QStringLiteral("range"))) {
        // "A-B"; texts that are no account numbers give an empty statement.
        const qsizetype dash = range->indexOf(QLatin1Char('-'), 1);
        request.range = dash < 0 ? StatementRange{*range, *range} : StatementRange{range->left(dash), range->mid(dash + 1)};
    }
    const auto scope = choice(c, QStringLiteral("scope"),
                              {QStringLiteral("all"), QStringLiteral("batch"), QStringLiteral("dialog")}, &rc);
    const auto order = choice(c, QStringLiteral("order"),
                              {QStringLiteral("doc"), QStringLiteral("date"), QStringLiteral("credit"),
                               QStringLiteral("debit"), QStringLiteral("text")},
                              &rc);
    if (rc != Success)
        return rc;
    request.scope = StatementScope(scope.value_or(0));
    request.order = order ? StatementOrder(*order) : StatementOrder::Date;
    request.zeroAccounts = c.flag(QStringLiteral("zero-accounts"));
    request.vatSeparate = c.flag(QStringLiteral("vat-separate"));
    const bool newPage = c.flag(QStringLiteral("new-page"));
    const auto pdf = c.option(QStringLiteral("pdf"));
    const auto png = c.option(QStringLiteral("png"));
    if (pdf && png)
        return c.fail(Usage, QStringLiteral("Bitte nur eine Ausgabe angeben: --pdf oder --png."));
    if (const int r = c.rejectUnusedOptions(); r != Success)
        return r;
    if (const int r = c.openCurrentYear(); r != Success)
        return r;
    const auto period = periodOptions.resolve(c, &rc);
    if (!period)
        return rc;
    request.period = *period;
    request.receivablesCollective = c.state().SammelkontoForderungen;
    request.payablesCollective = c.state().SammelkontoVerbindlichkeiten;
    // An auditor or a read-only data root reads; the opening balances are
    // then not kept in KONTEN.
    request.storeOpeningBalances = !c.session().isReadOnly() && !c.session().dataRootReadOnly();

    ErrorList hints;
    NullProgress progress;
    QString problem;
    // The window's call: a year that cannot be written is read without
    // keeping the opening balances.
    const auto result = prepareAccountStatementsOfYear(c.state().Jahrverzeichnis, request, hints, progress, &problem);
    if (!hints.isEmpty())
        c.ui().showHints(hints);
    if (!result)
        return c.fail(DataError, problem);
    if (result->rangeRefused)
        QTextStream(stderr) << "MELDUNG: Der Kontenbereich ist keine Kontonummer; der Auszug ist leer.\n";

    if (pdf || png) {
        ReportValues values;
        values.period = period->text;
        const ReportContext context = reportContextOf(c.state(), values);
        const auto job = buildAccountStatementJob(context, *result, period->text, newPage, &problem);
        if (!job)
            return c.fail(DataError, problem);
        if (pdf)
            return printJobToPdf(c, *job, *pdf);
        const QString path = reportProjectPath(c.state().Programmverzeichnis, job->projectFile);
        ReportJob engine;
        if (!runPrintJob(*job, QFileInfo(path).absolutePath(), engine, &problem))
            return c.fail(DataError, problem);
        return writeReportOutput(c, engine, path, std::nullopt, png, std::nullopt);
    }
    AccountStatementReader reader(c.state().Jahrverzeichnis, *result);
    const bool written = c.out().json() ? writeJson(reader, *period) : writeText(reader, period->text);
    if (!written)
        return c.fail(DataError, reader.error());
    return Success;
}

} // namespace kx::cli
