#pragma once
#include "vatkeys.h"

#include <optional>

namespace kx {

class CompanyTaxation;
class Database;

// What an account's default key says (KONTEN.Steuersatz): the key number and
// its base rate MwSt in percent; number -1 when the key does not exist.
struct AccountKey {
    int number = -1;
    double rate = 0;
    bool exists() const { return number >= 0; }
};

// The VAT keys of one fiscal year as the posting check, the open-item
// settlement and the imports walk them: a table positioned on one key, read
// once when the object is made (one check, one import run). A lookup for a
// key that does not exist leaves the position where it was, and the date
// lookups answer for that row; an empty table answers 0.
class VatKeyTable {
public:
    // Positioned on the first key in key order.
    VatKeyTable(Database& yearDb, const CompanyTaxation& taxation);

    TaxationMethod method() const;
    // Positions on the key; false (position kept) when it does not exist.
    bool locate(int number);
    const std::optional<VatKey>& current() const { return current_; }

    // Fraction of the net amount on the date (0.19); 0 without VAT.
    double rateOn(const QDate& date) const;
    qint64 taxAccountOn(const QDate& date) const;
    qint64 cashBasisTaxAccountOn(const QDate& date) const;

    // The key a posting chose, positioned on it: its number; without such a
    // key the first in key order (the first row of every key list, "keine
    // Steuer" in the delivered charts), or 0 for an empty table.
    int choose(int number);
    // The account's default key; positions on it when it exists.
    AccountKey accountKey(int steuersatz);
    int nextKeyNumber() const;

private:
    Database& db_;
    const CompanyTaxation& taxation_;
    QList<VatKey> keys_;
    std::optional<VatKey> current_;
};

} // namespace kx
