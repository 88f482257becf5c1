#pragma once
#include <QtGlobal>

namespace kx {

class Database;
class ErrorList;

// A credit-natured account keeps its balance with credit positive, every other
// account with debit positive. Liabilities and creditors are credit-natured,
// and so are the income kinds of the profit-and-loss side.
bool isCreditNatured(int ebene0, int ebene1, int ebene2);

// The same rule for an account of the KONTEN table of db. A number that is not
// in the table adds "Kontonr:<number> nicht gefunden ?!?!" to errors (the
// caller shows the Hinweisfenster) and counts as debit-natured.
bool isCreditNaturedAccount(Database& db, qint64 kontonummer, ErrorList& errors);

} // namespace kx
