/*
 * Implements the sub-commands of year: listing fiscal years, creating one, switching the open
 * year, closing or reopening a month, aligning accounts with the next year, and carrying balances
 * forward. runYear dispatches on the second word. Each handler first validates its words and
 * options, rejects unused options and opens the current year, through numberArgument or
 * onlyOpenYear, and only then acts. Results are written as a record or a list through c.out().
 * Refusals and failures become exit codes, either through c.fail or returned directly.
 */
#include "yearcommands.h"

#include "context.h"

#include "common/errorlist.h"
#include "common/progress.h"
#include "yearend/accountalignment.h"
#include "yearend/carryforward.h"
#include "books/fiscalyears.h"
#include "books/monthclosing.h"
#include "shell/actionconditions.h"

namespace kx::cli {

namespace {

Fields yearFields(const FiscalYear& y)
{
    return {{QStringLiteral("Buchungsjahr"), y.Buchungsjahr},
            {QStringLiteral("Verzeichnis"), y.Verzeichnis},
            {QStringLiteral("Status"), y.Status},
            {QStringLiteral("Jahr_Start"), y.Jahr_Start},
            {QStringLiteral("Jahr_Ende"), y.Jahr_Ende}};
}

// The one word after the sub-command, as a number in [low, high].
std::optional<int> numberArgument(Context& c, const QString& what, int low, int high, int* rc)
{
    // Exactly three words are required, as in "year close-month 3". Any other count yields no
    // value, and the usage message names what was expected.
    const QStringList& w = c.line().words;
    const auto v = w.size() == 3 ? parseInteger(w[2]) : std::nullopt;
    // The bounds are inclusive, so close-month accepts 1 and 12 but not 0 or 13.
    if (!v || *v < low || *v > high) {
        *rc = c.fail(Usage, QStringLiteral("year ") + w.value(1) + QStringLiteral(" erwartet ") + what + QLatin1Char('.'));
        return std::nullopt;
    }
    *rc = c.rejectUnusedOptions();
    if (*rc != Success)
        return std::nullopt;
    *rc = c.openCurrentYear();
    return *rc == Success ? v : std::nullopt;
}

int onlyOpenYear(Context& c)
{
    // Sub-commands without arguments take exactly two words: "year" and the sub-command.
    if (c.line().words.size() != 2)
        return c.fail(Usage, QStringLiteral("year ") + c.line().words.value(1) + QStringLiteral(" erwartet keine weiteren Wörter."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    return c.openCurrentYear();
}

int list(Context& c)
{
    if (const int rc = onlyOpenYear(c); rc != Success)
        return rc;
    QList<Fields> rows;
    const QString companyDir = c.state().Mandantverzeichnis;
    QString error;
    // A failure shows as a non-empty error, not as an empty list.
    QList<FiscalYear> years = listFiscalYears(companyDir, &error);
    if (!error.isEmpty())
        return c.fail(DataError, error);
    // The auditor's session and a read-only data root write nothing: they see
    // the carried bits without storing them.
    const bool mayWrite = !c.session().isReadOnly() && !c.session().dataRootReadOnly();
    // Without write access, the stored status is combined by bitwise OR with the carried bits read
    // from the year's directory. The bits are shown but nothing is stored.
    for (FiscalYear& y : years) {
        // A carry-forward that ended before BU_JAHR caught up is completed here.
        y.Status = mayWrite ? repairCarriedStatus(companyDir, y.Buchungsjahr)
                            : y.Status | carriedIntoYear(fiscalYearDirectory(companyDir, y.Buchungsjahr));
        rows.append(yearFields(y));
    }
    c.out().list(rows, {QStringLiteral("Buchungsjahr"), QStringLiteral("Verzeichnis"), QStringLiteral("Status"),
                        QStringLiteral("Jahr_Start"), QStringLiteral("Jahr_Ende")});
    return Success;
}

int create(Context& c)
{
    int rc = Success;
    // Year 0 is accepted here, while open requires at least 1.
    const auto year = numberArgument(c, QStringLiteral("das Jahr"), 0, 9999, &rc);
    if (!year)
        return rc;
    NullProgress progress;
    const NewYearResult r = createFiscalYear(c.state(), *year, c.ui(), progress);
    // No message is printed here; only the exit code tells a refusal from a data error.
    if (!r.ok)
        return r.refused ? Refused : DataError;
    c.out().record({{QStringLiteral("Buchungsjahr"), *year},
                    {QStringLiteral("Verzeichnis"), QString::number(*year)},
                    {QStringLiteral("Jahrverzeichnis"), r.yearDir}});
    return Success;
}

int open(Context& c)
{
    int rc = Success;
    const auto year = numberArgument(c, QStringLiteral("das Jahr"), 1, 9999, &rc);
    if (!year)
        return rc;
    // c.opened turns the result of changeYear into an exit code. The start configuration is
    // written only after a successful switch.
    if (const int opened = c.opened(c.session().changeYear(*year)); opened != Success)
        return opened;
    if (!c.session().writeStartConfiguration())
        return c.fail(DataError, QStringLiteral("Die Startkonfiguration konnte nicht geschrieben werden."));
    c.out().record({{QStringLiteral("AktJahr"), c.state().AktJahr},
                    {QStringLiteral("Jahrverzeichnis"), c.state().Jahrverzeichnis}});
    return Success;
}

int closeMonth(Context& c)
{
    // --reopen clears the month's flag instead of setting it.
    const bool reopen = c.flag(QStringLiteral("reopen"));
    int rc = Success;
    const auto month = numberArgument(c, QStringLiteral("den Monat 1 bis 12"), 1, 12, &rc);
    if (!month)
        return rc;
    QString error;
    // The month-closing window's hold: the year's record stays locked until
    // the change is saved, and one held by a window elsewhere is refused.
    MonthClosingHold hold = holdMonthClosing(c.session().locks(), c.state(), &error);
    // No lock means another holder has the record. A lock without a closing record is a data
    // error.
    if (!hold.lock)
        return c.fail(Refused, QStringLiteral("Der Datensatz ist von einem anderen Benutzer gesperrt."));
    auto& closing = hold.closing;
    if (!closing)
        return c.fail(DataError, error.isEmpty() ? QStringLiteral("Der Eintrag des Buchungsjahres fehlt.") : error);
    // Months are 1-based in the command and 0-based in the array: month 3 sets closed[2].
    closing->closed[size_t(*month - 1)] = !reopen;
    if (!saveMonthClosing(c.state().Mandantverzeichnis, *closing))
        return c.fail(DataError, QStringLiteral("Der Monatsabschluss konnte nicht gespeichert werden."));
    Fields f = {{QStringLiteral("Buchungsjahr"), closing->Buchungsjahr},
                {QStringLiteral("Jahr_Start"), closing->Jahr_Start},
                {QStringLiteral("Jahr_Ende"), closing->Jahr_Ende}};
    // All twelve months are reported, not only the one that changed.
    for (int m = 1; m <= 12; ++m)
        f.append({monthClosingField(m), closing->closed[size_t(m - 1)]});
    c.out().record(f);
    return Success;
}

int alignNext(Context& c)
{
    if (const int rc = onlyOpenYear(c); rc != Success)
        return rc;
    NullProgress progress;
    const AlignmentResult r = alignAccountsWithNextYear(c.state(), progress);
    if (!r.ok)
        return c.fail(DataError, QStringLiteral("Der Kontenabgleich mit dem Folgejahr ist fehlgeschlagen."));
    // Folgejahr is an empty value when no next year exists.
    c.out().record({{QStringLiteral("Folgejahr"), r.nextYearExists ? QVariant(c.state().AktJahr + 1) : QVariant()},
                    {QStringLiteral("KontenNeu"), r.accountsAdded},
                    {QStringLiteral("AdressenNeu"), r.addressesAdded}});
    return Success;
}

int carryForwardCommand(Context& c)
{
    CarryForwardOptions options;
    // Both account options are required and must parse as positive numbers. A missing option and a
    // non-numeric value give the same usage message, naming the option.
    for (auto [name, target] : {std::pair{"carry-account", &options.carryAccount}, std::pair{"equity-account", &options.equityAccount}}) {
        const auto text = c.option(QString::fromLatin1(name));
        const auto v = text ? parseInteger(*text) : std::nullopt;
        if (!v || *v <= 0)
            return c.fail(Usage, QStringLiteral("year carry-forward erwartet --") + QString::fromLatin1(name)
                                     + QStringLiteral(" mit einer Kontonummer."));
        *target = *v;
    }
    options.toEuro = c.flag(QStringLiteral("euro"));
    options.filter = c.option(QStringLiteral("filter")).value_or(QString());
    // The option values are read before onlyOpenYear rejects unused options.
    if (const int rc = onlyOpenYear(c); rc != Success)
        return rc;
    // The condition of the main window's action: without both collective
    // accounts the window does not open.
    if (requireCollectiveAccounts(c.ui(), c.state().SammelkontoVerbindlichkeiten, c.state().SammelkontoForderungen)
        != CompanySetupPage::None)
        return Refused;
    warnIfCarriedBefore(c.state(), c.ui());
    NullProgress progress;
    ErrorList errors;
    const CarryForwardResult r = carryForward(c.state(), options, c.ui(), progress, errors);
    // The findings are shown even when the carry-forward then fails.
    if (r.findings)
        c.ui().showHints(errors);
    // A failed carry-forward always exits as Refused, never as DataError.
    if (!r.ok)
        return Refused;
    c.out().record({{QStringLiteral("Folgejahr"), c.state().AktJahr + 1},
                    {QStringLiteral("AnzahlBuchungen"), r.postings},
                    {QStringLiteral("AnzahlOffenePosten"), r.openItems},
                    {QStringLiteral("Ergebnis"), amountValue(r.result)}});
    return Success;
}

} // namespace

int runYear(Context& c)
{
    // A missing second word gives an empty string, which falls through to the usage message.
    const QString sub = c.line().words.value(1);
    if (sub == QLatin1String("list"))
        return list(c);
    if (sub == QLatin1String("create"))
        return create(c);
    if (sub == QLatin1String("open"))
        return open(c);
    if (sub == QLatin1String("close-month"))
        return closeMonth(c);
    if (sub == QLatin1String("align-next"))
        return alignNext(c);
    if (sub == QLatin1String("carry-forward"))
        return carryForwardCommand(c);
    return c.fail(Usage, QStringLiteral("year erwartet list, create, open, close-month, align-next oder carry-forward."));
}

} // namespace kx::cli
