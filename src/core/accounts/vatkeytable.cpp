#include "vatkeytable.h"

#include "companytaxation.h"
#include "store/database.h"

namespace kx {

VatKeyTable::VatKeyTable(Database& yearDb, const CompanyTaxation& taxation) : db_(yearDb), taxation_(taxation)
{
    const QVariant first = db_.scalar(QStringLiteral("SELECT MIN(MwSt_Satz) FROM MWST"));
    if (first.isValid() && !first.isNull())
        locate(first.toInt());
}

TaxationMethod VatKeyTable::method() const
{
    return taxation_.method();
}

bool VatKeyTable::locate(int number)
{
    auto key = readVatKey(db_, number);
    if (!key)
        return false;
    current_ = std::move(key);
    return true;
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

int VatKeyTable::keyAtListPosition(int position)
{
    const QVariant n =
        db_.scalar(QStringLiteral("SELECT MwSt_Satz FROM MWST WHERE CB_Index=? ORDER BY MwSt_Satz"), {position});
    const int number = n.isValid() ? n.toInt() : 0;
    locate(number);
    return number;
}

AccountKey VatKeyTable::accountKey(int steuersatz)
{
    if (!locate(steuersatz))
        return {};
    return {current_->number, current_->rate};
}

int VatKeyTable::nextKeyNumber() const
{
    return nextVatKeyNumber(db_);
}

} // namespace kx
