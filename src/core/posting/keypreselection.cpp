#include "keypreselection.h"

#include "postingaccount.h"

#include "accounts/vatkeys.h"

namespace kx {

std::optional<int> listIndexOfKey(Database& year, int number)
{
    const QList<VatKey> keys = readVatKeys(year);
    for (int i = 0; i < keys.size(); ++i)
        if (keys.at(i).number == number)
            return i;
    return std::nullopt;
}

namespace {

// The account's key position when its key carries a rate: the key's row,
// or 0 when the key is missing; nullopt when the account has no such key.
std::optional<int> accountKeyIndex(Database& year, const QList<VatKey>& keys, qint64 account)
{
    const auto a = readPostingAccount(year, account);
    if (!a || a->steuersatz < 0)
        return std::nullopt;
    for (int i = 0; i < keys.size(); ++i)
        if (keys.at(i).number == a->steuersatz)
            return keys.at(i).rate > 0 ? std::optional(i) : std::nullopt;
    return 0;
}

} // namespace

int preselectedVatIndex(Database& year, bool companyWithoutVat, qint64 soll, qint64 haben)
{
    if (companyWithoutVat)
        return 0;
    const QList<VatKey> keys = readVatKeys(year);
    int chosen = 0;
    const std::optional<int> debitKey = accountKeyIndex(year, keys, soll);
    if (debitKey)
        chosen = *debitKey;
    if (const std::optional<int> creditKey = accountKeyIndex(year, keys, haben))
        chosen = *creditKey;
    else if (chosen != 0)
        chosen = debitKey.value_or(0);
    return chosen;
}

} // namespace kx
