#include "context.h"
#include "periodoptions.h"
#include "entryoptions.h"
#include "reportoutput.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "posting/postingsettings.h"
#include "reportdata/reportlocations.h"
#include "reports/balancesheet.h"
#include "reports/cashbasisresult.h"
#include "reports/evaluationperiod.h"
#include "reports/profitandloss.h"
#include "reports/statementprint.h"
#include "reports/statementreport.h"
#include "reports/statementrun.h"
#include "reports/yearruns.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace kx::cli {

namespace {

enum class Statement { BalanceSheet, ProfitAndLoss, CashBasis };

void printLines(const QStringList& lines)
{
    QTextStream out(stdout);
    for (const QString& line : lines)
        out << line << '\n';
}

void printJson(const QJsonObject& object)
{
    QTextStream(stdout) << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// balance-sheet | pl | cash-basis [period] [--depth 1..3] [--all-accounts] [--pdf FILE] [--euro]
int statement(Context& c, Statement kind)
{
    StatementOptions options;
    if (const auto depth = c.option(QStringLiteral("depth"))) {
        const auto d = parseInteger(*depth);
        if (!d || *d < 1 || *d > 3)
            return c.fail(Usage, QStringLiteral("--depth erwartet 1, 2 oder 3: ") + *depth);
        options.depth = *d;
    }
    // Every account is offered only with the finest division.
    options.allAccounts = options.depth == 3 && c.flag(QStringLiteral("all-accounts"));
    const auto pdf = c.option(QStringLiteral("pdf"));
    const bool inOtherCurrency = c.flag(QStringLiteral("euro"));
    const PeriodOptions periodOptions(c);
    if (kind == Statement::BalanceSheet && periodOptions.namesPart())
        return c.fail(Usage, QStringLiteral("Die Bilanz umfasst immer das ganze Geschäftsjahr."));
    if (const int r = c.rejectUnusedOptions(); r != Success)
        return r;
    if (const int r = c.openCurrentYear(); r != Success)
        return r;
    int rc = Success;
    auto period = periodOptions.resolve(c, &rc);
    if (!period)
        return rc;
    const CompanyState& s = c.state();
    const auto settings = postingSettings(c, &rc);
    if (!settings)
        return rc;
    std::optional<PeriodConversion> convert;
    if (inOtherCurrency)
        convert = PeriodConversion{settings->currencies, settings->euroCurrency, settings->bookCurrency,
                                   settings->otherCurrency};
    const Currency* currency =
        settings->currencies.find(inOtherCurrency ? settings->otherCurrency : settings->bookCurrency);

    ReportValues values;
    values.period = kind == Statement::BalanceSheet ? QStringLiteral("Gesamtjahr %1").arg(s.AktJahr) : period->text;
    values.evaluation = evaluationText(currency ? currency->kurzbezeichnung : QString());
    QString error;
    if (!readCompanyValues(s.Programmverzeichnis, s.AktMandant, values.company, &error))
        return c.fail(DataError, error);

    StatementData data;
    ErrorList hints;
    NullProgress progress;
    StatementBalances request;
    if (kind != Statement::BalanceSheet && !period->wholeYear())
        request.period = period->range;
    request.receivablesCollective = s.SammelkontoForderungen;
    request.payablesCollective = s.SammelkontoVerbindlichkeiten;
    request.convert = convert ? &*convert : nullptr;
    // The statement windows' call: a connection of its own for the one run.
    if (!prepareStatementOfYear(s.Jahrverzeichnis, request, data, hints, progress, &error))
        return c.fail(DataError, error);
    if (hasPeriodFindings(hints))
        c.ui().showHints(hints);

    QStringList lines;
    QJsonObject json;
    QString title;
    if (kind == Statement::BalanceSheet) {
        const BalanceSheet sheet =
            buildBalanceSheet(data, options, statementTemplate(values, s.Programmverzeichnis, kBalanceSheetTemplate));
        lines = sheet.lines;
        title = QStringLiteral("Bilanz");
        json.insert(QStringLiteral("Summe der Aktiva"), sheet.assets.round(2).toDouble());
        json.insert(QStringLiteral("Summe der Passiva"), sheet.liabilities.round(2).toDouble());
    } else {
        const auto mode = kind == Statement::CashBasis ? ProfitAndLossMode::CashBasisForm : ProfitAndLossMode::Statement;
        const ProfitAndLoss pl = buildProfitAndLoss(
            data, options, mode, statementTemplate(values, s.Programmverzeichnis, kProfitAndLossTemplate));
        lines = pl.lines;
        title = profitAndLossTitle(mode);
        json.insert(QStringLiteral("Jahresüberschuß"), pl.result.round(2).toDouble());
        if (kind == Statement::CashBasis) {
            values.cashBasis = cashBasisLines(data);
            QJsonObject entries;
            for (const auto& [line, amount] : cashBasisEntries(values.cashBasis))
                entries.insert(QString::number(line), amount.round(2).toDouble());
            json.insert(QStringLiteral("EAR"), entries);
        }
    }

    if (pdf) {
        const ReportContext context = reportContextOf(s, values);
        if (kind == Statement::CashBasis) {
            const auto jobs = runCashBasisForm(context, cashBasisFormPages(s.AktJahr), &error);
            if (!jobs || !exportJobsPdf(*jobs, *pdf, &error))
                return c.fail(DataError, error);
            int pages = 0;
            for (const auto& job : *jobs)
                pages += job->pageCount();
            c.out().record({{QStringLiteral("Seiten"), pages}, {QStringLiteral("Ausgabe"), *pdf}});
            return Success;
        }
        // Report pages as the windows print them: the balance sheet always
        // covers the whole year.
        StatementReportRequest request;
        request.kind = kind == Statement::BalanceSheet ? StatementReportKind::BalanceSheet
                                                       : StatementReportKind::ProfitAndLoss;
        request.period = *period;
        if (kind == Statement::BalanceSheet)
            request.period = EvaluationPeriod{EvaluationPeriod::Choice::FiscalYear, period->range, values.period};
        request.options = options;
        const auto job = buildStatementReportJob(context, data, request, &error);
        if (!job)
            return c.fail(DataError, error);
        return printJobToPdf(c, *job, *pdf);
    }
    if (c.out().json()) {
        json.insert(QStringLiteral("lines"), QJsonArray::fromStringList(lines));
        printJson(json);
    } else {
        printLines(lines);
    }
    return Success;
}

} // namespace

int runBalanceSheet(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("balance-sheet erwartet keine weiteren Wörter."));
    return statement(c, Statement::BalanceSheet);
}

int runProfitAndLoss(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("pl erwartet keine weiteren Wörter."));
    return statement(c, Statement::ProfitAndLoss);
}

int runCashBasis(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("cash-basis erwartet keine weiteren Wörter."));
    return statement(c, Statement::CashBasis);
}

} // namespace kx::cli
