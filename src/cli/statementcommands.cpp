#include "context.h"
#include "entryoptions.h"
#include "reportoutput.h"

#include "books/fiscalyearbounds.h"
#include "common/errorlist.h"
#include "common/progress.h"
#include "posting/postingsettings.h"
#include "reportdata/reportlocations.h"
#include "reports/balancesheet.h"
#include "reports/cashbasisresult.h"
#include "reports/evaluationperiod.h"
#include "reports/profitandloss.h"
#include "reports/statementprint.h"
#include "reports/statementrun.h"
#include "store/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace kx::cli {

namespace {

enum class Statement { BalanceSheet, ProfitAndLoss, CashBasis };

// The period of --from/--to, --month, --quarter or --year (the open fiscal
// year, the default).
std::optional<EvaluationPeriod> chosenPeriod(Context& c, bool periodAllowed, int* rc)
{
    const auto from = c.option(QStringLiteral("from"));
    const auto to = c.option(QStringLiteral("to"));
    const auto month = c.option(QStringLiteral("month"));
    const auto quarter = c.option(QStringLiteral("quarter"));
    const auto year = c.option(QStringLiteral("year"));
    const int chosen = int(from || to) + int(month.has_value()) + int(quarter.has_value()) + int(year.has_value());
    if (chosen > 1) {
        *rc = c.fail(Usage, QStringLiteral("Bitte nur einen Zeitraum angeben: --from/--to, --month, --quarter oder --year."));
        return std::nullopt;
    }
    if (!periodAllowed && (from || to || month || quarter)) {
        *rc = c.fail(Usage, QStringLiteral("Die Bilanz umfasst immer das ganze Geschäftsjahr."));
        return std::nullopt;
    }
    if (const int r = c.rejectUnusedOptions(); r != Success) {
        *rc = r;
        return std::nullopt;
    }
    if (const int r = c.openCurrentYear(); r != Success) {
        *rc = r;
        return std::nullopt;
    }
    const CompanyState& s = c.state();
    QString error;
    const DateRange bounds = readFiscalYearBounds(s.Programmverzeichnis, s.Mandantverzeichnis, s.AktMandant, s.AktJahr,
                                                  &error);
    if (!bounds.isValid()) {
        *rc = c.fail(DataError, error);
        return std::nullopt;
    }
    if (year && parseInteger(*year) != s.AktJahr) {
        *rc = c.fail(Refused, QStringLiteral("Geöffnet ist das Geschäftsjahr %1.").arg(s.AktJahr));
        return std::nullopt;
    }
    if (month) {
        const auto m = parseInteger(*month);
        if (!m || *m < 1 || *m > 12) {
            *rc = c.fail(Usage, QStringLiteral("--month erwartet einen Monat 1..12: ") + *month);
            return std::nullopt;
        }
        return monthEvaluationPeriod(s.AktJahr, bounds, *m);
    }
    if (quarter) {
        const auto q = parseInteger(*quarter);
        if (!q || *q < 1 || *q > 4) {
            *rc = c.fail(Usage, QStringLiteral("--quarter erwartet ein Quartal 1..4: ") + *quarter);
            return std::nullopt;
        }
        return quarterEvaluationPeriod(s.AktJahr, bounds, *q - 1);
    }
    if (from || to) {
        const QDate first = from ? parseDate(*from) : QDate();
        const QDate last = to ? parseDate(*to) : QDate();
        const auto free = freeEvaluationPeriod(first, last, &error);
        if (!free) {
            *rc = c.fail(Usage, error);
            return std::nullopt;
        }
        return free;
    }
    return fiscalYearEvaluationPeriod(s.AktJahr, bounds);
}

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
    int rc = Success;
    auto period = chosenPeriod(c, kind != Statement::BalanceSheet, &rc);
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

    Database year(s.Jahrverzeichnis, Database::Mode::ExistingOnly);
    StatementData data;
    ErrorList hints;
    NullProgress progress;
    StatementBalances request;
    if (kind != Statement::BalanceSheet && !period->wholeYear())
        request.period = period->range;
    request.receivablesCollective = s.SammelkontoForderungen;
    request.payablesCollective = s.SammelkontoVerbindlichkeiten;
    request.convert = convert ? &*convert : nullptr;
    if (!prepareStatement(year, request, data, hints, progress, &error))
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
        const auto job = buildTextStatementJob(context, title, lines, &error);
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
