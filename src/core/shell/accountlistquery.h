#pragma once
#include "accountlistsearch.h"

#include <QString>
#include <QVariantList>
#include <array>

namespace kx {

// A WHERE clause with its bound values.
struct SqlClause {
    QString where; // empty: no condition
    QVariantList binds;
};

// A value that means "no entry at this level" in the classification codes.
inline constexpr int kNoLevel = 9999;

// The accounts a node of the classification tree selects: "Ebene3=", "Ebene2=",
// "Ebene1=", "Ebene0=" in this order, each only for a code below 9999,
// joined by " AND "; empty for a node that selects all accounts.
// levels holds Ebene0..Ebene3.
SqlClause levelFilter(const std::array<int, 4>& levels);

// The account list of the main window: number and name of the open year's
// accounts, in the chosen order, restricted by the tree's filter.
QString accountListStatement(AccountListOrder order, const SqlClause& filter);

} // namespace kx
