#pragma once
#include "common/sqlfragment.h"

#include <QList>
#include <QString>
#include <optional>

namespace kx {

// The four selections by which lists are restricted to a part of the chart.
enum class AccountGroup { All = 0, GeneralLedger = 1, Debtors = 2, Creditors = 3 };

std::optional<AccountGroup> accountGroupFromIndex(int index);

// Caption of the main window's action: "alle Konten", "Sachkonten",
// "Debitoren (Kunden)", "Kreditoren (Lieferanten)".
QString accountGroupCaption(AccountGroup group);

// The condition as written into queries: "", "Ebene0<4", "Ebene0=4", "Ebene0=5".
QString accountGroupCondition(AccountGroup group);

// Personal accounts are numbered by range: debtors 10000-69999, creditors
// 70000-99999; the charts themselves hold general-ledger accounts only.
struct AccountRange {
    qint64 from = 0;
    qint64 to = 0;
};

inline constexpr AccountRange kDebtorRange{10000, 69999};
inline constexpr AccountRange kCreditorRange{70000, 99999};

// An entry of the balance list's pre-selection ("Kontenauswahl:").
struct AccountRangePreset {
    QString caption;
    AccountRange range;
};

// "alle Konten" 0-1000000, "Sachkonten" 0-8999, "Saldenvorträge" 9000-9999,
// "Debitoren" 10000-69999, "Kreditoren" 70000-99999, in this order.
QList<AccountRangePreset> balanceListPresets();

// The pre-selection an account group opens the balance list with: groups 1-3
// their own entry, anything else "alle Konten".
AccountRangePreset balanceListPreset(AccountGroup group);

// The journal's account selection ("Konten:"): no range for all accounts,
// general-ledger accounts 0-9999, debtors and creditors as above.
std::optional<AccountRange> journalAccountRange(AccountGroup group);

// "Kontonummer BETWEEN ? AND ?" with the two bounds bound.
SqlFragment accountRangeCondition(const AccountRange& range);

// How the account editor and the account search look for the typed text.
enum class AccountSearchMode { ByNumber, ByName };

// The WHERE and ORDER BY clauses of the account editor's overview: a positive
// number in number mode selects from that number on, ordered by number;
// anything else typed selects names that start with it (case-blind), ordered
// by name; an empty text selects the whole group. The account search dialog
// uses the same clauses with AccountGroup::All.
SqlFragment accountSearchClause(AccountGroup group, AccountSearchMode mode, const QString& text);

} // namespace kx
