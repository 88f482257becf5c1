/*
 * Runs the journal command: it parses the options into a `JournalFilter`, opens the current year
 * read-only, resolves the period and reads the journal head. From there it either prints a PDF,
 * streams the postings as JSON, or streams them as a text list followed by the period, account and
 * totals. The postings are never collected: each row goes to the writer as it is read. Every
 * option is read before the unused-option check, and the mode is parsed before `--account` and
 * `--cost`, because their checks depend on it.
 */
#include "context.h"
#include "periodoptions.h"
#include "postingfields.h"
#include "reportoutput.h"

#include "accounts/costcentres.h"
#include "books/companystate.h"
#include "common/amount.h"
#include "common/progress.h"
#include "reports/evaluationperiod.h"
#include "reports/journal.h"

#include <QDate>
#include <QJsonObject>
#include <QTextStream>

namespace kx::cli {

namespace {


// A whole number option within bounds; Usage with the German text otherwise.
std::optional<int> boundedOption(Context& c, const QString& name, int low, int high, int* rc)
{
    // An absent option gives nullopt with `rc` untouched, so callers tell absent from bad by `rc`,
    // not by the value.
    const auto text = c.option(name);
    if (!text)
        return std::nullopt;
    const auto n = parseInteger(*text);
    // E.g. `--mode 5` with bounds 0..3 fails, and so does any text that is not a whole number.
    if (!n || *n < low || *n > high) {
        *rc = c.fail(Usage, QStringLiteral("--%1 erwartet eine Zahl von %2 bis %3: %4").arg(name).arg(low).arg(high).arg(*text));
        return std::nullopt;
    }
    return n;
}

} // namespace

// journal [--mode 0..3] [--scope all|batch|dialog] [--account N] [--cost N]
//         [--from D --to D | --month M | --quarter Q] [--order COL[,COL2]] [--pdf FILE]
int runJournal(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("journal erwartet keine weiteren Wörter."));
    int rc = Success;
    JournalFilter filter;
    const auto mode = boundedOption(c, QStringLiteral("mode"), 0, 3, &rc);
    if (rc != Success)
        return rc;
    // Without `--mode` the journal is mode 0.
    filter.mode = JournalMode(mode.value_or(0));
    // "all" leaves the filter's default scope; any other word than the three is Usage.
    if (const auto scope = c.option(QStringLiteral("scope"))) {
        if (*scope == QLatin1String("batch"))
            filter.scope = JournalScope::Batch;
        else if (*scope == QLatin1String("dialog"))
            filter.scope = JournalScope::Dialog;
        else if (*scope != QLatin1String("all"))
            return c.fail(Usage, QStringLiteral("--scope erwartet all, batch oder dialog: ") + *scope);
    }
    if (const auto account = c.option(QStringLiteral("account"))) {
        const auto n = parseInteger(*account);
        if (!n || *n <= 0)
            return c.fail(Usage, QStringLiteral("--account erwartet eine Kontonummer: ") + *account);
        // `--account` is allowed only for the Account and Postings journals, and a Postings
        // journal then becomes an Account journal; e.g. `--mode 1 --account 1200` lists account
        // 1200.
        if (filter.mode != JournalMode::Account && filter.mode != JournalMode::Postings)
            return c.fail(Usage, QStringLiteral("--account gilt nur für die Journale 0 und 1."));
        filter.mode = JournalMode::Account;
        filter.account = *n;
    }
    if (const auto cost = c.option(QStringLiteral("cost"))) {
        if (filter.mode != JournalMode::CostCentre && filter.mode != JournalMode::CostUnit)
            return c.fail(Usage, QStringLiteral("--cost gilt nur für die Journale 2 und 3."));
        // Trimmed here so that it can match the trimmed cost numbers compared below.
        filter.costNumber = cost->trimmed();
    }
    if (const auto order = c.option(QStringLiteral("order"))) {
        // E.g. "Datum,Betrag" sets the first and second order, while a single column leaves the
        // second as the filter's default; three or more parts are refused.
        const QStringList columns = order->split(QLatin1Char(','));
        if (columns.size() > 2)
            return c.fail(Usage, QStringLiteral("--order erwartet eine oder zwei Spalten: ") + *order);
        for (int i = 0; i < columns.size(); ++i) {
            const auto o = journalOrderFromColumn(columns.at(i));
            if (!o)
                return c.fail(Usage, QStringLiteral("Nach dieser Spalte kann nicht sortiert werden: ") + columns.at(i));
            if (i == 0)
                filter.first = *o;
            else
                filter.second = *o;
        }
    }
    // Reads the period options here, before the unused-option check, like every other option of
    // this command.
    const PeriodOptions periodOptions(c);
    const auto pdf = c.option(QStringLiteral("pdf"));
    if (const int unused = c.rejectUnusedOptions(); unused != Success)
        return unused;
    if (const int opened = c.openCurrentYear(); opened != Success)
        return opened;

    const CompanyState& state = c.state();
    QString problem;
    // The period is resolved only after the year is open; on failure `rc` carries the code.
    const auto period = periodOptions.resolve(c, &rc);
    if (!period)
        return rc;
    // A whole-year period leaves `filter.period` unset instead of giving a range.
    if (!period->wholeYear())
        filter.period = period->range;
    filter.receivablesCollective = state.SammelkontoForderungen;
    filter.payablesCollective = state.SammelkontoVerbindlichkeiten;

    Database db(state.Jahrverzeichnis, Database::Mode::ReadOnly);
    if (!db.isOpen())
        return c.fail(DataError, db.lastError());
    // The head first (statement, account); the rows then go straight to the
    // output, so a year of postings never sits in memory.
    auto list = readJournalHead(db, filter, &problem);
    // Only the head is read here; the postings follow through `streamJournal` for whichever output
    // is chosen.
    if (!list)
        return c.fail(DataError, problem);

    if (pdf) {
        ReportValues values;
        values.period = period->text;
        values.account = list->accountText();
        if (!filter.costNumber.isEmpty()) {
            // "Konto" of a cost journal is the entry of the window's cost list.
            values.account = filter.costNumber;
            const auto kind = filter.mode == JournalMode::CostCentre ? CostKind::CostCentre : CostKind::CostUnit;
            for (const CostCentre& cost : listCostCentres(db, kind, CostCentreOrder::Nummer))
                if (cost.nummer.trimmed() == filter.costNumber)
                    values.account = cost.nummer + QStringLiteral(" | ") + cost.kostenstelle;
        }
        const auto job = buildJournalPrintJob(reportContextOf(state, values), filter, *list, &problem);
        // A missing job with no problem text means the list has nothing to print.
        if (!job)
            return problem.isEmpty() ? c.fail(Refused, QStringLiteral("Die Liste ist leer, es wird nichts gedruckt."))
                                     : c.fail(Refused, problem);
        return printJobToPdf(c, *job, *pdf);
    }

    // The totals under the window's list: of the account, else of the list.
    const auto totalsOf = [](const JournalList& read) {
        QList<QPair<QString, Amount>> totals;
        if (read.totals) {
            if (read.totals->withAccount)
                totals = {{QStringLiteral("Soll"), read.totals->debit},
                          {QStringLiteral("Haben"), read.totals->credit},
                          {QStringLiteral("Saldo"), read.totals->balance}};
            else
                totals = {{QStringLiteral("Gesamtbrutto"), read.totals->gross},
                          {QStringLiteral("MwStSumme"), read.totals->tax}};
        }
        return totals;
    };
    NullProgress progress;
    if (c.out().json()) {
        // The postings come first in key order: everything else follows them.
        JsonObjectWriter writer({}, QStringLiteral("Buchungen"));
        const bool read = streamJournal(db, *list, [&](const PostingRecord& p) {
            QJsonObject o;
            for (const auto& [name, value] : postingFields(p))
                o.insert(name, jsonValue(value));
            writer.element(o);
        }, &progress, &problem);
        if (!read)
            return c.fail(DataError, problem);
        QJsonObject sums;
        for (const auto& [name, value] : totalsOf(*list))
            sums.insert(name, jsonAmount(value));
        QJsonObject after{{QStringLiteral("Summen"), sums}, {QStringLiteral("Zeitraum"), jsonPeriod(*period)}};
        // The account of an account journal, as KONTEN names it.
        after.insert(QStringLiteral("Konto"),
                     list->account ? QJsonValue(QJsonObject{{QStringLiteral("Kontonummer"), list->account->number},
                                                            {QStringLiteral("Kontobezeichnung"), list->account->name}})
                                   : QJsonValue());
        writer.finish(after);
        return Success;
    }
    ListWriter rows(c.out(), postingColumns());
    // The text output writes the rows first and then the footer, with the same streaming as JSON.
    if (!streamJournal(db, *list, [&rows](const PostingRecord& p) { rows.row(postingFields(p)); }, &progress,
                       &problem))
        return c.fail(DataError, problem);
    rows.finish();
    QTextStream out(stdout);
    out << "Zeitraum: " << period->text << "\n";
    if (list->account)
        out << "Konto: " << list->accountText() << "\n";
    // Maps the total names from `totalsOf` to the captions printed; Saldo gets a longer caption.
    const QHash<QString, QString> captions = {{QStringLiteral("Soll"), QStringLiteral("Soll:")},
                                              {QStringLiteral("Haben"), QStringLiteral("Haben:")},
                                              {QStringLiteral("Saldo"), QStringLiteral("Saldo aus der Buchungsliste:")},
                                              {QStringLiteral("Gesamtbrutto"), QStringLiteral("Gesamtbrutto:")},
                                              {QStringLiteral("MwStSumme"), QStringLiteral("MwSt-Summe:")}};
    for (const auto& [name, value] : totalsOf(*list))
        out << captions.value(name) << " " << QString::number(value.round(2).toDouble(), 'f', 2) << "\n";
    return Success;
}

} // namespace kx::cli
