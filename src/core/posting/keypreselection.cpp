#include "keypreselection.h"

#include "postingaccount.h"

#include "accounts/vatkeys.h"

#include <optional>

namespace kx {

namespace {

// The account's key when it carries a rate: its number, or the first key's
// when the key is missing; nullopt when the account has no such key.
std::optional<int> accountKey(Database& year, const QList<VatKey>& keys, qint64 account)
{
    const auto a = readPostingAccount(year, account);
    if (!a || a->steuersatz < 0)
        return std::nullopt;
    for (const VatKey& k : keys)
        if (k.number == a->steuersatz)
            return k.rate > 0 ? std::optional(k.number) : std::nullopt;
    return keys.first().number;
}

} // namespace

int preselectedVatKey(Database& year, bool companyWithoutVat, qint64 soll, qint64 haben)
{
    const QList<VatKey> keys = readVatKeys(year);
    if (keys.isEmpty())
        return 0;
    const int first = keys.first().number;
    if (companyWithoutVat)
        return first;
    int chosen = first;
    const std::optional<int> debitKey = accountKey(year, keys, soll);
    if (debitKey)
        chosen = *debitKey;
    if (const std::optional<int> creditKey = accountKey(year, keys, haben))
        chosen = *creditKey;
    else if (chosen != first)
        chosen = debitKey.value_or(first);
    return chosen;
}

} // namespace kx
