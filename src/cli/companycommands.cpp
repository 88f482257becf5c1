/*
 * Runs the company sub-commands list, create, open and delete, each a handler on the shared
 * Context that runCompany picks by the second word. Every handler keeps one order: read its
 * options through Context::option so they count as used, call rejectUnusedOptions, then
 * Context::start to prepare the data root, and only then read or change data. create builds a
 * CompanyInput from the fields of the delivered company layout and from range-checked number
 * options before it creates anything. open selects a company and year through the data session and
 * saves the choice in the start configuration. Results go out through Context::out as one record
 * or a list.
 */
#include "context.h"

#include "common/progress.h"
#include "books/companies.h"
#include "books/companydisplayname.h"
#include "common/tablelayout.h"
#include "books/startconfig.h"

#include <QDir>
#include <QSqlRecord>
#include <algorithm>
#include <tuple>

namespace kx::cli {

namespace {

// Fields the wizard sets through its own choices, not as plain values.
const QStringList kOwnChoices = {QStringLiteral("Mandant"),      QStringLiteral("Verzeichnis"),
                                 QStringLiteral("Buchungsjahr"), QStringLiteral("Jahr_Start"),
                                 QStringLiteral("UST_Art"),      QStringLiteral("AB_Art"),
                                 QStringLiteral("Kontenrahmen"), QStringLiteral("PASSUSER"),
                                 QStringLiteral("PASSPRUEFER")};
// The two password fields, handed to fieldsOf with each company record that list prints.
const QStringList kSecrets = {QStringLiteral("PASSUSER"), QStringLiteral("PASSPRUEFER")};

// Reads an optional integer option into out only if it lies in [low, high]. An absent option
// leaves out untouched and succeeds. Text that is no number, or is out of range, fails with Usage
// and names the bounds: --start-month 13 against 1..12 fails. Calling option marks the name as
// used even when the value is then refused.
int intOption(Context& c, const QString& name, int low, int high, std::optional<int>& out)
{
    const auto text = c.option(name);
    if (!text)
        return Success;
    const auto v = parseInteger(*text);
    if (!v || *v < low || *v > high)
        return c.fail(Usage, QStringLiteral("--") + name + QStringLiteral(" erwartet eine Zahl von ") + QString::number(low)
                                 + QStringLiteral(" bis ") + QString::number(high) + QLatin1Char('.'));
    out = v;
    return Success;
}

int list(Context& c)
{
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.start(); rc != Success)
        return rc;
    // Failure shows only as a non-empty error string: an empty list with no error prints an empty
    // table.
    QList<Fields> rows;
    QString error;
    const QList<QSqlRecord> companies = listCompanies(c.programDir(), &error);
    if (!error.isEmpty())
        return c.fail(DataError, error);
    for (const QSqlRecord& r : companies) {
        // Each row gets the display name added after the record's own fields, so the column list
        // below can name it.
        Fields f = fieldsOf(r, kSecrets);
        f.append({QStringLiteral("Firmenanzeige"), companyDisplayName(r)});
        rows.append(f);
    }
    c.out().list(rows, {QStringLiteral("Mandant"), QStringLiteral("MandantenNr"), QStringLiteral("Firmenanzeige"),
                        QStringLiteral("Verzeichnis"), QStringLiteral("Buchungsjahr")});
    return Success;
}

int create(Context& c)
{
    CompanyInput in;
    // The options follow the delivered layout, so a wrong one is found before anything is written.
    QString layoutError;
    // The layout is read before rejectUnusedOptions, because only the options matched to its
    // fields are marked used; run in the other order, every field option would count as unknown.
    const auto def = deliveredCompanyLayout(&layoutError);
    if (!def)
        return c.fail(DataError, QStringLiteral("Die Vorlage MANDANT fehlt: ") + layoutError);
    // Each layout field outside kOwnChoices becomes an option named by optionNameForField; the
    // match against kOwnChoices ignores case, so a field spelled "mandant" is still left out.
    for (const FieldDef& f : def->fields)
        if (!kOwnChoices.contains(f.name, Qt::CaseInsensitive))
            if (const auto v = c.option(optionNameForField(f.name)))
                in.fields.insert(f.name, *v);

    const auto chart = c.option(QStringLiteral("chart"));
    std::optional<int> year, month, ust, ab, land, receivables, payables;
    int checked = Success;
    // Once one option fails, checked is no longer Success and the later options are not read. The
    // land bound follows the list of federal states: with 16 entries --land accepts -1 to 15.
    for (auto [name, low, high, target] :
         {std::tuple{"year", 1900, 9999, &year}, std::tuple{"start-month", 1, 12, &month},
          std::tuple{"ust-art", 0, 2, &ust}, std::tuple{"ab-art", 0, 1, &ab},
          std::tuple{"land", -1, int(federalStates().size()) - 1, &land},
          std::tuple{"sammel-forderungen", 0, 999999999, &receivables},
          std::tuple{"sammel-verbindlichkeiten", 0, 999999999, &payables}})
        if (checked == Success)
            checked = intOption(c, QString::fromLatin1(name), low, high, *target);
    if (checked != Success)
        return checked;
    // Runs only after every option above has been read, so none of them is reported as unknown.
    if (const int unused = c.rejectUnusedOptions(); unused != Success)
        return unused;
    // --euro serves only this clash check; the currency itself depends on --national-currency
    // alone.
    if (c.flag(QStringLiteral("euro")) && c.flag(QStringLiteral("national-currency")))
        return c.fail(Usage, QStringLiteral("--euro und --national-currency schließen sich aus."));
    // Only "company create" is allowed as words; any further word is a usage error.
    if (c.line().words.size() != 2)
        return c.fail(Usage, QStringLiteral("company create erwartet nur Optionen."));

    if (const int rc = c.start(); rc != Success)
        return rc;
    const QList<ChartSource> charts = chartSources(c.programDir());
    // An explicit chart is trimmed and may be empty; otherwise it must equal a listed chart's
    // display name, ignoring case. Without --chart the first listed chart is taken, and with no
    // charts at all in.chart stays empty.
    if (chart) {
        in.chart = chart->trimmed();
        const bool known = in.chart.isEmpty() || std::any_of(charts.begin(), charts.end(), [&](const ChartSource& s) {
            return s.displayName.compare(in.chart, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            return c.fail(Refused, QStringLiteral("Den Kontenrahmen \"") + in.chart
                                       + QStringLiteral("\" gibt es nicht in diesem Datenverzeichnis."));
    } else if (!charts.isEmpty()) {
        in.chart = charts.first().displayName; // the wizard preselects the first chart
    }
    // Replaces a case-insensitive match with the listed spelling, so the chart is stored exactly
    // as its source names it.
    for (const ChartSource& s : charts)
        if (s.displayName.compare(in.chart, Qt::CaseInsensitive) == 0)
            in.chart = s.displayName;

    // Defaults when an option is absent: year 0, start month 1, UST and AB kind 0, and euro unless
    // --national-currency is given.
    in.year = year.value_or(0);
    in.startMonth = month.value_or(1);
    in.ustArt = ust.value_or(0);
    in.abArt = ab.value_or(0);
    in.euro = !c.flag(QStringLiteral("national-currency"));
    in.receivables = receivables;
    in.payables = payables;

    NullProgress progress;
    const CompanyResult r = createCompany(c.programDir(), in, c.ui(), c.clock(), c.session().locks(), progress);
    // No message is printed here; the exit code alone tells a refusal apart from a data error.
    if (!r.ok)
        return r.refused ? Refused : DataError;
    // Runs only after the company exists, so a failed write returns DataError with the company
    // already created. Reading the file first keeps its other settings when it is written back.
    if (land) {
        // The federal state is the installation's setting, kept in the start configuration.
        readStartConfigFile(c.programDir(), c.state());
        c.state().land = *land;
        if (!writeStartConfigFile(c.programDir(), c.state()))
            return c.fail(DataError, QStringLiteral("Die Startkonfiguration konnte nicht geschrieben werden."));
    }
    c.out().record({{QStringLiteral("Mandant"), r.mandant},
                    {QStringLiteral("Verzeichnis"), QDir(r.companyDir).dirName()},
                    {QStringLiteral("Mandantverzeichnis"), r.companyDir},
                    {QStringLiteral("Jahrverzeichnis"), r.yearDir}});
    return Success;
}

// Takes the company number as the third word and an optional --year. The chosen company becomes
// the one the start configuration names.
int open(Context& c)
{
    if (c.line().words.size() != 3)
        return c.fail(Usage, QStringLiteral("company open erwartet die Nummer des Mandanten."));
    const auto mandant = parseInteger(c.line().words[2]);
    if (!mandant)
        return c.fail(Usage, QStringLiteral("Die Nummer des Mandanten ist keine Zahl: ") + c.line().words[2]);
    std::optional<int> year;
    if (const int rc = intOption(c, QStringLiteral("year"), 1900, 9999, year); rc != Success)
        return rc;
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.start(); rc != Success)
        return rc;
    if (!findCompany(c.programDir(), *mandant))
        return c.fail(Refused, QStringLiteral("Den Mandanten ") + QString::number(*mandant) + QStringLiteral(" gibt es nicht."));
    // The options of the start configuration (posting window, federal state) are kept.
    c.session().readStartConfiguration();
    OpenedYear opened = c.session().chooseCompany(*mandant);
    // The year changes only when the company opened and the requested year differs from the one
    // chooseCompany set.
    if (opened.ok() && year && *year != c.state().AktJahr)
        opened = c.session().changeYear(*year);
    // Reports a failed opening; the start configuration is written only after a successful one.
    if (const int rc = c.opened(opened); rc != Success)
        return rc;
    if (!c.session().writeStartConfiguration())
        return c.fail(DataError, QStringLiteral("Die Startkonfiguration konnte nicht geschrieben werden."));
    // Its result is not checked; the output record follows either way.
    c.session().writeProgramSettings();
    c.out().record({{QStringLiteral("AktMandant"), c.state().AktMandant},
                    {QStringLiteral("AktJahr"), c.state().AktJahr},
                    {QStringLiteral("MandantName"), c.state().MandantName},
                    {QStringLiteral("Mandantverzeichnis"), c.state().Mandantverzeichnis},
                    {QStringLiteral("Jahrverzeichnis"), c.state().Jahrverzeichnis}});
    return Success;
}

// Checks that the company exists before deleteCompany, which gets the questions object; any false
// result from deleteCompany becomes Refused.
int remove(Context& c)
{
    if (c.line().words.size() != 3)
        return c.fail(Usage, QStringLiteral("company delete erwartet die Nummer des Mandanten."));
    const auto mandant = parseInteger(c.line().words[2]);
    if (!mandant)
        return c.fail(Usage, QStringLiteral("Die Nummer des Mandanten ist keine Zahl: ") + c.line().words[2]);
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.start(); rc != Success)
        return rc;
    if (!findCompany(c.programDir(), *mandant))
        return c.fail(Refused, QStringLiteral("Den Mandanten ") + QString::number(*mandant) + QStringLiteral(" gibt es nicht."));
    return deleteCompany(c.programDir(), *mandant, c.ui()) ? Success : Refused;
}

} // namespace

// company list | create | open | delete
int runCompany(Context& c)
{
    const QStringList& w = c.line().words;
    const QString sub = w.value(1);
    // list needs exactly two words; create, open and delete check their own word counts.
    if (sub == QLatin1String("list") && w.size() == 2)
        return list(c);
    if (sub == QLatin1String("create"))
        return create(c);
    if (sub == QLatin1String("open"))
        return open(c);
    if (sub == QLatin1String("delete"))
        return remove(c);
    return c.fail(Usage, QStringLiteral("company erwartet list, create, open oder delete."));
}

} // namespace kx::cli
