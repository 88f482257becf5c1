#pragma once
#include "common/sqlfragment.h"
#include "accountlistsearch.h"

#include <QString>

namespace kx {

class Database;
class QueryListModel;

// The account list of the main window: number and name of the open year's
// accounts in the chosen order, restricted by the classification tree's
// filter (ClassificationTree::accountFilter, without "WHERE").
QString accountListStatement(AccountListOrder order, const SqlFragment& filter);
// Fills the main window's account list with that statement, the filter's
// values bound. False, an empty list and *error on a read failure.
bool showAccountList(QueryListModel& list, Database& db, AccountListOrder order, const SqlFragment& filter,
                     QString* error = nullptr);

} // namespace kx
