/*
 * Implements balance-list. The options become a BalanceListRequest: an account range from --group
 * or --range, a filter and a sort order. After the period is resolved, the balance-list balances
 * are computed for it in the year database, and only then is anything printed or read. With --pdf
 * a print job is built; otherwise the rows and their totals are read back, and the totals are
 * derived from those rows. The result is printed as JSON (accounts, sums per part, notes) or as a
 * text list followed by one sum line per part and the notes.
 */
#include "context.h"
#include "periodoptions.h"
#include "entryoptions.h"
#include "reportoutput.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "accounts/accountgroups.h"
#include "posting/balances.h"
#include "reports/balancelist.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace kx::cli {

namespace {


// Pairs the word accepted by --order with the sort order it selects.
struct OrderName {
    const char* option;
    BalanceListOrder order;
};
// The six accepted --order words; they are matched case-insensitively.
const OrderName kOrders[] = {{"konto", BalanceListOrder::Kontonummer},   {"name", BalanceListOrder::Kontobezeichnung},
                             {"vortrag", BalanceListOrder::Saldenvortrag}, {"soll", BalanceListOrder::Soll},
                             {"haben", BalanceListOrder::Haben},          {"saldo", BalanceListOrder::Saldo}};

// Short name of the currency whose counter is zaehler, or an empty string when none has it.
QString currencyName(const PostingSettings& s, int zaehler)
{
    const Currency* c = s.currencies.find(zaehler);
    return c ? c->kurzbezeichnung : QString();
}

int balanceList(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("balance-list erwartet keine weiteren Wörter."));
    BalanceListRequest request;
    // Group 0 to 3 selects a preset, whose range is stored as text just as if it had been typed.
    if (const auto group = c.option(QStringLiteral("group"))) {
        const auto g = parseInteger(*group);
        if (!g || *g < 0 || *g > 3)
            return c.fail(Usage, QStringLiteral("--group erwartet 0 bis 3: ") + *group);
        const AccountRange r = balanceListPreset(AccountGroup(*g)).range;
        request.fromText = QString::number(r.from);
        request.toText = QString::number(r.to);
    }
    // Applied after --group, so --range overrides the group's range when both are given.
    if (const auto range = c.option(QStringLiteral("range"))) {
        // As typed into "von Konto" / "bis Konto": a part that is no number gives an empty list.
        const qsizetype dash = range->indexOf(QLatin1Char('-'), 1);
        request.fromText = dash < 0 ? *range : range->left(dash);
        request.toText = dash < 0 ? *range : range->mid(dash + 1);
    }
    // --with-carry wins over --only-balance when both are given.
    if (c.flag(QStringLiteral("with-carry")))
        request.filter = BalanceListFilter::WithBalanceOrCarry;
    else if (c.flag(QStringLiteral("only-balance")))
        request.filter = BalanceListFilter::WithBalance;
    if (const auto order = c.option(QStringLiteral("order"))) {
        bool known = false;
        // The loop does not break; the words are distinct, so at most one matches.
        for (const OrderName& o : kOrders)
            if (order->compare(QLatin1String(o.option), Qt::CaseInsensitive) == 0) {
                request.order = o.order;
                known = true;
            }
        if (!known)
            return c.fail(Usage, QStringLiteral("--order erwartet konto, name, vortrag, soll, haben oder saldo: ")
                                     + *order);
    }
    const bool inOtherCurrency = c.flag(QStringLiteral("euro"));
    const auto pdf = c.option(QStringLiteral("pdf"));
    // Reads the period options now; they are resolved only after the year is open.
    const PeriodOptions periodOptions(c);
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    int rc = Success;
    const auto settings = postingSettings(c, &rc);
    if (!settings)
        return rc;
    const auto period = periodOptions.resolve(c, &rc);
    if (!period)
        return rc;
    // Here the unused-option check comes after the year, settings and period have been read.
    if (const int unused = c.rejectUnusedOptions(); unused != Success)
        return unused;

    std::optional<PeriodConversion> convert;
    // Without --euro the computation runs in book currency.
    if (inOtherCurrency)
        convert = PeriodConversion{settings->currencies, settings->euroCurrency, settings->bookCurrency,
                                   settings->otherCurrency};
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    ErrorList hints;
    NullProgress progress;
    // Fills the balances that both the PDF job and readBalanceList read next.
    if (!computeBalanceListBalances(year, *period, c.state().SammelkontoForderungen,
                                    c.state().SammelkontoVerbindlichkeiten, convert ? &*convert : nullptr, hints,
                                    progress))
        return c.fail(DataError, year.lastError());
    if (hasPeriodFindings(hints))
        c.ui().showHints(hints);

    ReportValues values;
    values.period = period->text;
    // Names the other currency with --euro, the book currency otherwise.
    values.evaluation =
        evaluationText(currencyName(*settings, inOtherCurrency ? settings->otherCurrency : settings->bookCurrency));
    const CollectiveAccounts collectives = c.state().collectiveAccounts();
    // The PDF branch returns before any rows are read here.
    if (pdf) {
        QString problem;
        const auto job = balanceListPrintJob(reportContextOf(c.state(), values), request, collectives, &problem);
        if (!job)
            return c.fail(DataError, problem);
        return printJobToPdf(c, *job, *pdf);
    }

    QString error;
    const auto rows = readBalanceList(year, request, &error);
    if (!rows)
        return c.fail(DataError, error);
    // The totals are summed from the rows just read, split by the collective accounts.
    const auto totals = readBalanceListTotals(year, *rows, collectives, &error);
    if (!totals)
        return c.fail(DataError, error);
    // Headings and field keys for the text list; listed below indexes this list, so its order must
    // match.
    const QStringList columns = {"Kontonummer", "Kontobezeichnung", "B_VSaldo",       "B_Soll",
                                 "B_Haben",     "B_Saldo",          "KONTO.KLASSE",   "KONTO.ART",
                                 "KONTO.EB_SOLL", "KONTO.EB_HABEN", "KONTO.SALDO_SOLL", "KONTO.SALDO_HABEN"};
    QList<Fields> listed;
    listed.reserve(rows->size());
    for (const BalanceListRow& row : *rows) {
        // The text list uses the printable values; the JSON branch below uses the amounts of
        // accountColumnAmounts instead.
        const AccountPrintValues v = accountPrintValues(row);
        listed.append({{columns[0], row.kontonummer},
                       {columns[1], row.kontobezeichnung},
                       {columns[2], row.vSaldo.toDouble()},
                       {columns[3], row.soll.toDouble()},
                       {columns[4], row.haben.toDouble()},
                       {columns[5], row.saldo.toDouble()},
                       {columns[6], v.klasse},
                       {columns[7], v.art},
                       {columns[8], v.ebSoll},
                       {columns[9], v.ebHaben},
                       {columns[10], v.saldoSoll},
                       {columns[11], v.saldoHaben}});
    }
    // The general ledger (collective accounts included) and the personal
    // accounts each with their own sums, as the print's footer shows them.
    const QList<QPair<QString, const BalanceListSums*>> parts = {
        {QStringLiteral("Sachkonten"), &totals->generalLedger},
        {QStringLiteral("Debitoren"), &totals->debtors},
        {QStringLiteral("Kreditoren"), &totals->creditors}};
    if (c.out().json()) {
        QJsonArray accounts;
        for (const BalanceListRow& row : *rows) {
            const AccountPrintValues v = accountPrintValues(row);
            const AccountColumnAmounts columnsOfRow = accountColumnAmounts(row);
            accounts.append(QJsonObject{{QStringLiteral("Kontonummer"), row.kontonummer},
                                        {QStringLiteral("Kontobezeichnung"), row.kontobezeichnung},
                                        {QStringLiteral("B_VSaldo"), jsonAmount(row.vSaldo)},
                                        {QStringLiteral("B_Soll"), jsonAmount(row.soll)},
                                        {QStringLiteral("B_Haben"), jsonAmount(row.haben)},
                                        {QStringLiteral("B_Saldo"), jsonAmount(row.saldo)},
                                        {QStringLiteral("Klasse"), v.klasse},
                                        {QStringLiteral("Habenkonto"), v.art == QLatin1String("1")},
                                        {QStringLiteral("EB_Soll"), jsonAmount(columnsOfRow.ebSoll)},
                                        {QStringLiteral("EB_Haben"), jsonAmount(columnsOfRow.ebHaben)},
                                        {QStringLiteral("Saldo_Soll"), jsonAmount(columnsOfRow.saldoSoll)},
                                        {QStringLiteral("Saldo_Haben"), jsonAmount(columnsOfRow.saldoHaben)}});
        }
        QJsonObject sums;
        for (const auto& [name, part] : parts) {
            QJsonObject o{{QStringLiteral("Anzahl"), part->accounts},
                          {QStringLiteral("EB_Soll"), jsonAmount(part->ebSoll)},
                          {QStringLiteral("EB_Haben"), jsonAmount(part->ebHaben)},
                          {QStringLiteral("Soll"), jsonAmount(part->soll)},
                          {QStringLiteral("Haben"), jsonAmount(part->haben)},
                          {QStringLiteral("Saldo_Soll"), jsonAmount(part->saldoSoll)},
                          {QStringLiteral("Saldo_Haben"), jsonAmount(part->saldoHaben)}};
            // The balanced check is given for the general ledger only.
            if (part == &totals->generalLedger)
                o.insert(QStringLiteral("Ausgeglichen"), part->balanced());
            sums.insert(name, o);
        }
        printJson(QJsonObject{{QStringLiteral("Zeitraum"), jsonPeriod(*period)},
                              {QStringLiteral("Konten"), accounts},
                              {QStringLiteral("Summen"), sums},
                              {QStringLiteral("Hinweise"), QJsonArray::fromStringList(totals->notes)}});
        return Success;
    }
    // The list goes through the output writer, while the period, sums and notes lines go straight
    // to stdout.
    c.out().list(listed, columns);
    QTextStream out(stdout);
    out << "Zeitraum: " << period->text << "\n";
    for (const auto& [name, part] : parts)
        out << "Summe " << name << " (" << part->accounts << " Konten): EB-Werte Soll "
            << reportGroupedText(part->ebSoll) << " Haben " << reportGroupedText(part->ebHaben)
            << ", Verkehrszahlen Soll " << reportGroupedText(part->soll) << " Haben " << reportGroupedText(part->haben)
            << ", Saldo Soll " << reportGroupedText(part->saldoSoll) << " Haben "
            << reportGroupedText(part->saldoHaben) << "\n";
    // Each note is printed on its own line after the sums.
    for (const QString& note : totals->notes)
        out << "Hinweis: " << note << "\n";
    return Success;
}

} // namespace

int runBalanceList(Context& c)
{
    return balanceList(c);
}

} // namespace kx::cli
