/*
 * Builds the balance sheet, the profit and loss statement or the cash-basis result for the open
 * year, and prints it as text lines, as JSON or as PDF. One shared function reads the options,
 * resolves the period and currency, loads the company values and prepares the year's balances. It
 * then builds the chosen statement from its template. The three run commands only check the word
 * count and pick the kind. PDF output either runs the cash-basis form pages or builds a statement
 * report job printed by printJobToPdf.
 */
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

// Depth of a row: 1 position, 2 kind, 3 sub-kind, 4 an account or an item
// the statement adds among the accounts.
int levelOf(StatementRow::Kind kind)
{
    switch (kind) {
    case StatementRow::Kind::Position: return 1;
    case StatementRow::Kind::Group: return 2;
    case StatementRow::Kind::SubGroup: return 3;
    case StatementRow::Kind::Account:
    case StatementRow::Kind::Item: break;
    }
    return 4;
}

// The rows of a statement as the printed page has them: depth, text, the
// account of an account line (null otherwise) and the amount.
QJsonArray entriesJson(const QList<StatementRow>& rows)
{
    QJsonArray out;
    for (const StatementRow& e : rows)
        out.append(QJsonObject{{QStringLiteral("Ebene"), levelOf(e.kind)},
                               {QStringLiteral("Text"), e.text},
                               {QStringLiteral("Kontonummer"), e.account ? QJsonValue(e.account) : QJsonValue()},
                               {QStringLiteral("Betrag"), jsonAmount(e.amount)}});
    return out;
}

// balance-sheet | pl | cash-basis [period] [--depth 1..3] [--all-accounts] [--pdf FILE] [--euro]
int statement(Context& c, Statement kind)
{
    StatementOptions options;
    // Depth must be 1, 2 or 3. Without --depth, the StatementOptions default stays.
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
    // The balance sheet refuses a period that names part of the year. For pl and cash-basis, the
    // period narrows the balances.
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
    // --euro builds a PeriodConversion from the settings. The currency used for the evaluation
    // label is then the other currency instead of the book currency.
    if (inOtherCurrency)
        convert = PeriodConversion{settings->currencies, settings->euroCurrency, settings->bookCurrency,
                                   settings->otherCurrency};
    const Currency* currency =
        settings->currencies.find(inOtherCurrency ? settings->otherCurrency : settings->bookCurrency);

    ReportValues values;
    values.period = kind == Statement::BalanceSheet ? QStringLiteral("Gesamtjahr %1").arg(s.AktJahr) : period->text;
    // If the currency is not found, the evaluation text gets an empty short name.
    values.evaluation = evaluationText(currency ? currency->kurzbezeichnung : QString());
    QString error;
    if (!readCompanyValues(s.Programmverzeichnis, s.AktMandant, values.company, &error))
        return c.fail(DataError, error);

    StatementData data;
    ErrorList hints;
    NullProgress progress;
    StatementBalances request;
    // The balance sheet and whole-year periods leave request.period at its default.
    if (kind != Statement::BalanceSheet && !period->wholeYear())
        request.period = period->range;
    request.receivablesCollective = s.SammelkontoForderungen;
    request.payablesCollective = s.SammelkontoVerbindlichkeiten;
    // The pointer refers to the local optional, which lives until the function returns, so it
    // stays valid through prepareStatementOfYear.
    request.convert = convert ? &*convert : nullptr;
    // The statement windows' call: a connection of its own for the one run.
    if (!prepareStatementOfYear(s.Jahrverzeichnis, request, data, hints, progress, &error))
        return c.fail(DataError, error);
    // Hints are shown only when they contain period findings.
    if (hasPeriodFindings(hints))
        c.ui().showHints(hints);

    QStringList lines;
    QJsonObject json;
    QString title;
    // Each branch fills the text lines and the JSON object. The balance sheet gives Aktiva and
    // Passiva, each with a sum and rows; the other kinds give Jahresueberschuss and Zeilen.
    if (kind == Statement::BalanceSheet) {
        const BalanceSheet sheet =
            buildBalanceSheet(data, options, statementTemplate(values, s.Programmverzeichnis, kBalanceSheetTemplate));
        lines = sheet.lines;
        title = QStringLiteral("Bilanz");
        json.insert(QStringLiteral("Aktiva"), QJsonObject{{QStringLiteral("Summe"), jsonAmount(sheet.assets)},
                                                          {QStringLiteral("Zeilen"), entriesJson(sheet.assetRows)}});
        json.insert(QStringLiteral("Passiva"),
                    QJsonObject{{QStringLiteral("Summe"), jsonAmount(sheet.liabilities)},
                                {QStringLiteral("Zeilen"), entriesJson(sheet.liabilityRows)}});
    } else {
        const auto mode = kind == Statement::CashBasis ? ProfitAndLossMode::CashBasisForm : ProfitAndLossMode::Statement;
        const ProfitAndLoss pl = buildProfitAndLoss(
            data, options, mode, statementTemplate(values, s.Programmverzeichnis, kProfitAndLossTemplate));
        lines = pl.lines;
        title = profitAndLossTitle(mode);
        json.insert(QStringLiteral("Jahresueberschuss"), jsonAmount(pl.result));
        json.insert(QStringLiteral("Zeilen"), entriesJson(pl.rows));
        if (kind == Statement::CashBasis) {
            // values.cashBasis is set before the PDF path builds its report context from values,
            // so the form pages can read the lines.
            values.cashBasis = cashBasisLines(data);
            // The form's lines that are not zero, by their number.
            QJsonArray formLines;
            for (const auto& [line, amount] : cashBasisEntries(values.cashBasis))
                formLines.append(QJsonObject{{QStringLiteral("Zeile"), line},
                                             {QStringLiteral("Betrag"), jsonAmount(amount)}});
            json.insert(QStringLiteral("Formularzeilen"), formLines);
        }
    }

    if (pdf) {
        const ReportContext context = reportContextOf(s, values);
        if (kind == Statement::CashBasis) {
            const auto jobs = runCashBasisForm(context, cashBasisFormPages(s.AktJahr), &error);
            if (!jobs || !exportJobsPdf(*jobs, *pdf, &error))
                return c.fail(DataError, error);
            // Pages are summed over all form jobs: for example, jobs of 2 and 1 pages report 3.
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
        // For the balance sheet, the period becomes a FiscalYear choice over the resolved range,
        // labelled with the Gesamtjahr text built above.
        if (kind == Statement::BalanceSheet)
            request.period = EvaluationPeriod{EvaluationPeriod::Choice::FiscalYear, period->range, values.period};
        request.options = options;
        const auto job = buildStatementReportJob(context, data, request, &error);
        if (!job)
            return c.fail(DataError, error);
        // PDF output returns here, so --pdf prints the summary record instead of the statement
        // lines or JSON.
        return printJobToPdf(c, *job, *pdf);
    }
    if (c.out().json()) {
        // The balance sheet is always of the whole fiscal year.
        json.insert(QStringLiteral("Zeitraum"), jsonPeriod(*period));
        printJson(json);
    } else {
        // Text output writes the prebuilt lines straight to stdout.
        printLines(lines);
    }
    return Success;
}

} // namespace

// Each run command accepts only its own word; everything else arrives as options read in
// statement.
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
