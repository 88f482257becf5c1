#include "context.h"
#include "entryoptions.h"
#include "postingfields.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "posting/balances.h"
#include "posting/postingtable.h"
#include "store/database.h"

#include <QSqlQuery>

namespace kx::cli {

namespace {

// The four fields of every account, by account number.
int printBalances(Context& c, Database& year, const BalanceFields& f, const QString& opening)
{
    const QStringList columns = {QStringLiteral("Kontonummer"), opening, f.debit, f.credit, f.balance};
    ListWriter out(c.out(), columns);
    const bool ok = year.forEachRow(QStringLiteral("SELECT Kontonummer, %1, %2, %3, %4 FROM KONTEN ORDER BY Kontonummer")
                                        .arg(quoteName(f.opening), quoteName(f.debit), quoteName(f.credit),
                                             quoteName(f.balance)),
                                    {}, [&](const QSqlQuery& q) {
                                        Fields row;
                                        for (int i = 0; i < columns.size(); ++i)
                                            row.append({columns.at(i), i == 0 ? q.value(0)
                                                                               : QVariant(q.value(i).toDouble())});
                                        out.row(row);
                                    });
    if (!ok)
        return c.fail(DataError, year.lastError());
    out.finish();
    return Success;
}

// balances [--recompute]
int balances(Context& c)
{
    const bool recompute = c.flag(QStringLiteral("recompute"));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    if (recompute) {
        ErrorList hints;
        NullProgress progress;
        const bool done = recomputeRunningBalances(year, c.state().SammelkontoForderungen,
                                                   c.state().SammelkontoVerbindlichkeiten, c.ui(), hints, progress);
        c.ui().showHints(hints);
        if (!done)
            return year.failed() ? c.fail(DataError, year.lastError())
                                 : c.fail(Refused, QStringLiteral("Die Salden wurden nicht neu berechnet."));
    }
    return printBalances(c, year, BalanceFields::running(), QStringLiteral("ASaldo"));
}

// period-balances [--from] [--to] [--euro]: --euro converts into the other currency
int periodBalances(Context& c)
{
    const auto from = c.option(QStringLiteral("from"));
    const auto to = c.option(QStringLiteral("to"));
    QDate start, end;
    if (from && !(start = parseDate(*from)).isValid())
        return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *from);
    if (to && !(end = parseDate(*to)).isValid())
        return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *to);
    const bool inOtherCurrency = c.flag(QStringLiteral("euro"));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    std::optional<PeriodConversion> convert;
    if (inOtherCurrency) {
        int rc = Success;
        const auto settings = postingSettings(c, &rc);
        if (!settings)
            return rc;
        convert = PeriodConversion{settings->currencies, settings->euroCurrency, settings->bookCurrency,
                                   settings->otherCurrency};
    }
    Database year(c.state().Jahrverzeichnis, Database::Mode::ExistingOnly);
    ErrorList hints;
    NullProgress progress;
    if (!computePeriodBalances(year, {}, start, end, c.state().SammelkontoForderungen,
                               c.state().SammelkontoVerbindlichkeiten, hints, progress, nullptr,
                               convert ? &*convert : nullptr))
        return c.fail(DataError, year.lastError());
    if (hasPeriodFindings(hints))
        c.ui().showHints(hints);
    return printBalances(c, year, BalanceFields::period(), QStringLiteral("B_VSaldo"));
}

// postings [--kind batch|dialog] [--from] [--to] [--account N]: in entry order.
int postings(Context& c)
{
    QStringList where;
    QVariantList binds;
    if (const auto kind = c.option(QStringLiteral("kind"))) {
        if (*kind != QLatin1String("batch") && *kind != QLatin1String("dialog"))
            return c.fail(Usage, QStringLiteral("--kind erwartet batch oder dialog: ") + *kind);
        where.append(QStringLiteral("Art = ?"));
        binds.append(*kind == QLatin1String("dialog") ? 1 : 0);
    }
    for (const auto& [name, op] : {std::pair{"from", ">="}, std::pair{"to", "<="}}) {
        if (const auto v = c.option(QLatin1String(name))) {
            const QDate d = parseDate(*v);
            if (!d.isValid())
                return c.fail(Usage, QStringLiteral("Das Datum ist ungültig (JJJJ-MM-TT oder TT.MM.JJJJ): ") + *v);
            where.append(QStringLiteral("Datum %1 ?").arg(QLatin1String(op)));
            binds.append(d.toString(Qt::ISODate));
        }
    }
    if (const auto account = c.option(QStringLiteral("account"))) {
        const auto n = parseInteger(*account);
        if (!n)
            return c.fail(Usage, QStringLiteral("--account erwartet eine Kontonummer: ") + *account);
        where.append(QStringLiteral("(Soll = ? OR Haben = ? OR USTSollKonto = ? OR USTHabenKonto = ?)"));
        binds << *n << *n << *n << *n;
    }
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis, Database::Mode::ReadOnly);
    ListWriter out(c.out(), postingColumns());
    const QString condition = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!year.forEachRow(QStringLiteral("SELECT ") + postingtable::kColumns + QStringLiteral(" FROM BUCHUNG") + condition
                             + QStringLiteral(" ORDER BY BuchNr"),
                         binds, [&](const QSqlQuery& q) { out.row(postingFields(postingtable::fromRow(q))); }))
        return c.fail(DataError, year.lastError());
    out.finish();
    return Success;
}

} // namespace

int runBalances(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("balances erwartet keine weiteren Wörter."));
    return balances(c);
}

int runPeriodBalances(Context& c)
{
    return periodBalances(c);
}

int runPostings(Context& c)
{
    return postings(c);
}

} // namespace kx::cli
