#pragma once
#include <QtGlobal>

namespace kx {

class Database;

// The key (MwSt_Satz) the entry mask selects once both accounts have been
// typed: leaving the debit account selects its key when the key has a rate
// (a key missing from MWST selects the first in key order); leaving the
// credit account selects its key the same way, and when it has none but a
// key other than the first is chosen, the debit account's key or else the
// first. Without VAT the first key stays. A window shows it at the key's
// row of its list (vatKeyListRow, accounts/vatkeys.h).
int preselectedVatKey(Database& year, bool companyWithoutVat, qint64 soll, qint64 haben);

} // namespace kx
