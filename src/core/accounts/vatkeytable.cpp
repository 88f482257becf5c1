/*
 * Wraps the year's VAT keys, read once in the constructor, with a current position that locate,
 * choose and accountKey move. The date lookups pass the current key and the company's taxation
 * method on to VatKey's own lookups, and answer 0 while no key is current.
 */
#include "vatkeytable.h"

#include "companytaxation.h"
#include "store/database.h"

namespace kx {

VatKeyTable::VatKeyTable(Database& yearDb, const CompanyTaxation& taxation)
    : db_(yearDb), taxation_(taxation), keys_(readVatKeys(yearDb))
{
    // An empty MWST table leaves no current key, so every date lookup answers 0 and every locate
    // fails.
    if (!keys_.isEmpty())
        current_ = keys_.first();
}

TaxationMethod VatKeyTable::method() const
{
    return taxation_.method();
}

bool VatKeyTable::locate(int number)
{
    for (const VatKey& k : keys_)
        if (k.number == number) {
            current_ = k;
            return true;
        }
    return false;
}

double VatKeyTable::rateOn(const QDate& date) const
{
    return current_ ? current_->rateOn(date, method()) : 0.0;
}

qint64 VatKeyTable::taxAccountOn(const QDate& date) const
{
    return current_ ? current_->taxAccountOn(date, method()) : 0;
}

qint64 VatKeyTable::cashBasisTaxAccountOn(const QDate& date) const
{
    return current_ ? current_->cashBasisTaxAccountOn(date, method()) : 0;
}

int VatKeyTable::choose(int number)
{
    // On success locate has already moved the position. On failure the position is reset to the
    // first key, unlike a bare locate, which keeps it. For example, with keys 0, 1 and 2, number 7
    // moves to key 0 and returns 0.
    if (locate(number))
        return number;
    // The first key in key order, the first row of every key list.
    current_ = keys_.isEmpty() ? std::nullopt : std::optional(keys_.first());
    return current_ ? current_->number : 0;
}

AccountKey VatKeyTable::accountKey(int steuersatz)
{
    // A missing key gives the default AccountKey with number -1 and keeps the position where it
    // was.
    if (!locate(steuersatz))
        return {};
    return {current_->number, current_->rate};
}

int VatKeyTable::nextKeyNumber() const
{
    return nextVatKeyNumber(db_);
}

} // namespace kx
