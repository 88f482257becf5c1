/*
 * Runs costcentre list, add and delete on the company year the start configuration names. list and
 * add take the kind, 0 or 1, from kindOption, which falls back to 0 when --kind is absent; delete
 * works by number alone. Each handler reads its options, then rejects unused ones, then opens the
 * year, and only after that opens the year database itself to read or store.
 */
#include "context.h"

#include "accounts/costcentres.h"

namespace kx::cli {

namespace {

// Column names shared by list and add; Aktiv shows true when a record leaves it unset.
const QStringList kColumns = {QStringLiteral("Art"), QStringLiteral("Nummer"), QStringLiteral("Kostenstelle"),
                              QStringLiteral("Aktiv")};

// Returns the kind, or no value after reporting Usage through *rc; on success *rc stays as the
// caller set it. Text that is no number, or a number costKindFromIndex rejects, counts as wrong.
std::optional<CostKind> kindOption(Context& c, int* rc)
{
    const auto text = c.option(QStringLiteral("kind"));
    const auto index = text ? parseInteger(*text) : std::optional<int>(0);
    const auto kind = index ? costKindFromIndex(*index) : std::nullopt;
    if (!kind)
        *rc = c.fail(Usage, QStringLiteral("--kind erwartet 0 (Kostenstellen) oder 1 (Kostenträger)."));
    return kind;
}

int list(Context& c)
{
    int rc = Success;
    const auto kind = kindOption(c, &rc);
    if (!kind)
        return rc;
    // The || stops at the first failure, so the year opens only when every option was used.
    if ((rc = c.rejectUnusedOptions()) != Success || (rc = c.openCurrentYear()) != Success)
        return rc;
    // Opened read-only; a failed query shows in year.failed() after the call, not in its return
    // value.
    Database year(c.state().Jahrverzeichnis, Database::Mode::ReadOnly);
    QList<Fields> rows;
    const QList<CostCentre> list = listCostCentres(year, *kind, CostCentreOrder::Nummer);
    if (year.failed())
        return c.fail(DataError, year.lastError());
    for (const CostCentre& cc : list)
        rows.append({{kColumns[0], static_cast<int>(*kind)},
                     {kColumns[1], cc.nummer},
                     {kColumns[2], cc.kostenstelle},
                     {kColumns[3], cc.aktiv.value_or(true)}});
    c.out().list(rows, kColumns);
    return Success;
}

int add(Context& c)
{
    int rc = Success;
    const auto kind = kindOption(c, &rc);
    if (!kind)
        return rc;
    CostCentre record;
    // The number is trimmed, the name is kept as given; an absent option becomes an empty string.
    record.nummer = c.option(QStringLiteral("nummer")).value_or(QString()).trimmed();
    record.kostenstelle = c.option(QStringLiteral("kostenstelle")).value_or(QString());
    if (const auto aktiv = c.option(QStringLiteral("aktiv"))) {
        const auto flag = parseInteger(*aktiv);
        // Only 0 or 1 is accepted; without --aktiv the record keeps no value and is shown as
        // active.
        if (!flag || (*flag != 0 && *flag != 1))
            return c.fail(Usage, QStringLiteral("--aktiv erwartet 0 oder 1."));
        record.aktiv = *flag == 1;
    }
    if ((rc = c.rejectUnusedOptions()) != Success)
        return rc;
    // The window drops a record without number silently; here the caller learns why nothing happened.
    if (record.nummer.isEmpty())
        return c.fail(Usage, QStringLiteral("--nummer fehlt: ohne Nummer wird nichts gespeichert."));
    if ((rc = c.openCurrentYear()) != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis);
    // Refused and Cancelled print nothing here and return Refused.
    switch (storeCostCentre(year, *kind, {}, record, c.ui())) {
    case CostCentreStore::Stored:
        break;
    case CostCentreStore::Refused:
    case CostCentreStore::Cancelled:
        return Refused;
    case CostCentreStore::Failed:
        return c.fail(DataError, year.lastError());
    }
    c.out().record({{kColumns[0], static_cast<int>(*kind)},
                    {kColumns[1], record.nummer},
                    {kColumns[2], record.kostenstelle},
                    {kColumns[3], record.aktiv.value_or(true)}});
    return Success;
}

int remove(Context& c)
{
    if (c.line().words.size() != 3)
        return c.fail(Usage, QStringLiteral("costcentre delete erwartet die Nummer."));
    int rc = Success;
    if ((rc = c.rejectUnusedOptions()) != Success || (rc = c.openCurrentYear()) != Success)
        return rc;
    // Taken untrimmed from the third word, unlike the trimmed --nummer of add.
    const QString nummer = c.line().words.at(2);
    Database year(c.state().Jahrverzeichnis);
    QString error;
    switch (deleteCostCentreNamed(year, nummer, &error)) {
    case CostCentreDelete::Deleted:
        return Success;
    case CostCentreDelete::Missing:
        return c.fail(Refused, QStringLiteral("Die Nummer ") + nummer + QStringLiteral(" gibt es nicht."));
    case CostCentreDelete::Failed:
        break;
    }
    return c.fail(DataError, error);
}

} // namespace

// costcentre list [--kind 0|1] | add --kind K --nummer N --kostenstelle NAME [--aktiv 0|1] | delete N:
// the cost centres (kind 0) and cost units (kind 1) of the open year.
int runCostCentre(Context& c)
{
    const QString sub = c.line().words.value(1);
    if (sub == QLatin1String("list") && c.line().words.size() == 2)
        return list(c);
    // list and add both need exactly two words; delete checks its own count.
    if (sub == QLatin1String("add") && c.line().words.size() == 2)
        return add(c);
    if (sub == QLatin1String("delete"))
        return remove(c);
    return c.fail(Usage, QStringLiteral("costcentre erwartet list, add oder delete."));
}

} // namespace kx::cli
