/*
 * Turns the account-group selector into captions, conditions on Ebene0, and number ranges for
 * balance lists and journals, and builds the WHERE and ORDER BY part of the account search.
 * accountGroupFromIndex casts indexes 0 to 3 straight to AccountGroup. The other functions switch
 * on the group and fall back to "all" for any other value.
 */
#include "accountgroups.h"

namespace kx {

std::optional<AccountGroup> accountGroupFromIndex(int index)
{
    // An index outside 0 to 3 gives no group instead of an invalid enum value.
    if (index < 0 || index > 3)
        return std::nullopt;
    return static_cast<AccountGroup>(index);
}

QString accountGroupCaption(AccountGroup group)
{
    switch (group) {
    case AccountGroup::All:
        return QStringLiteral("alle Konten");
    case AccountGroup::GeneralLedger:
        return QStringLiteral("Sachkonten");
    case AccountGroup::Debtors:
        return QStringLiteral("Debitoren (Kunden)");
    case AccountGroup::Creditors:
        return QStringLiteral("Kreditoren (Lieferanten)");
    }
    return {};
}

QString accountGroupCondition(AccountGroup group)
{
    switch (group) {
    case AccountGroup::All:
        return {};
    case AccountGroup::GeneralLedger:
        // Ledger accounts have Ebene0 below 4, debtors have 4 and creditors have 5.
        return QStringLiteral("Ebene0<4");
    case AccountGroup::Debtors:
        return QStringLiteral("Ebene0=4");
    case AccountGroup::Creditors:
        return QStringLiteral("Ebene0=5");
    }
    return {};
}

QList<AccountRangePreset> balanceListPresets()
{
    // balanceListPreset picks entries by position (1, 3 and 4), so inserting or reordering an
    // entry changes its result. "Saldenvorträge" at position 2 belongs to no group.
    return {
        {QStringLiteral("alle Konten"), {0, 1000000}},
        {QStringLiteral("Sachkonten"), {0, 8999}},
        {QStringLiteral("Saldenvorträge"), {9000, 9999}},
        {QStringLiteral("Debitoren"), kDebtorRange},
        {QStringLiteral("Kreditoren"), kCreditorRange},
    };
}

AccountRangePreset balanceListPreset(AccountGroup group)
{
    const auto presets = balanceListPresets();
    switch (group) {
    case AccountGroup::GeneralLedger:
        return presets[1];
    case AccountGroup::Debtors:
        return presets[3];
    case AccountGroup::Creditors:
        return presets[4];
    case AccountGroup::All:
        break;
    }
    return presets[0];
}

std::optional<AccountRange> journalAccountRange(AccountGroup group)
{
    switch (group) {
    case AccountGroup::All:
        return std::nullopt;
    case AccountGroup::GeneralLedger:
        // The journal's ledger range 0 to 9999 includes the 9000s, unlike the balance list's
        // Sachkonten preset, which ends at 8999.
        return AccountRange{0, 9999};
    case AccountGroup::Debtors:
        return kDebtorRange;
    case AccountGroup::Creditors:
        return kCreditorRange;
    }
    return std::nullopt;
}

SqlFragment accountRangeCondition(const AccountRange& range)
{
    return {QStringLiteral("Kontonummer BETWEEN ? AND ?"), {range.from, range.to}};
}

SqlFragment accountSearchClause(AccountGroup group, AccountSearchMode mode, const QString& text)
{
    const QString groupCondition = accountGroupCondition(group);
    bool isNumber = false;
    const qint64 number = text.trimmed().toLongLong(&isNumber);
    // Examples in ByNumber mode: "1200" filters Kontonummer >= 1200 and orders by number. "Kasse"
    // or "0" fall back to a name prefix ordered by name, and empty text orders by number with no
    // filter.
    const bool byNumber = mode == AccountSearchMode::ByNumber && (text.isEmpty() || (isNumber && number > 0));
    const QString order = byNumber ? QStringLiteral(" ORDER BY Kontonummer") : QStringLiteral(" ORDER BY kontobezeichnung");

    SqlFragment clause;
    if (text.isEmpty()) {
        // With no text, only the group condition restricts the rows, and for All there is no WHERE
        // at all.
        if (!groupCondition.isEmpty())
            clause.sql = QStringLiteral(" WHERE ") + groupCondition;
    } else {
        clause.sql = QStringLiteral(" WHERE ");
        if (!groupCondition.isEmpty())
            clause.sql += groupCondition + QStringLiteral(" AND ");
        if (byNumber) {
            clause.sql += QStringLiteral("Kontonummer >=?");
            clause.binds.append(number);
        } else {
            // The typed text is a prefix, never part of the statement.
            clause.sql += QStringLiteral("UPPER(Kontobezeichnung) LIKE UPPER(?)");
            // Typing "ka" binds "ka%", which UPPER on both sides makes match "Kasse". The prefix
            // is not trimmed.
            clause.binds.append(text + QLatin1Char('%'));
        }
    }
    clause.sql += order;
    return clause;
}

} // namespace kx
