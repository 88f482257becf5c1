#pragma once
#include <QtGlobal>
#include <optional>

namespace kx {

class Database;

// The list position (the posting window's VAT key list, keys in key order)
// of key number; nullopt when there is no such key.
std::optional<int> listIndexOfKey(Database& year, int number);

// The key the entry mask selects once both accounts have been typed:
// leaving the debit account selects its key when the key has a rate (a key
// missing from MWST selects the first); leaving the credit account selects
// its key the same way, and when it has none but a key other than the first
// is chosen, the debit account's key or else the first. Without VAT the
// first key stays.
int preselectedVatIndex(Database& year, bool companyWithoutVat, qint64 soll, qint64 haben);

} // namespace kx
