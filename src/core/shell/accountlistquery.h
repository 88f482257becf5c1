#pragma once
#include "common/sqlfragment.h"
#include "accountlistsearch.h"

#include <QString>

namespace kx {

// The account list of the main window: number and name of the open year's
// accounts in the chosen order, restricted by the classification tree's
// filter (ClassificationTree::accountFilter, without "WHERE").
QString accountListStatement(AccountListOrder order, const SqlFragment& filter);

} // namespace kx
