#pragma once
#include <QString>

namespace kx {

// The account list of the main window's account manager is kept in one of two
// orders: by account number (primary key) or by name (index St_Satz).
enum class AccountListOrder { ByNumber, ByName };

// What typing in the account list's search field does to the order. A text
// that is not a number switches a number-ordered list to name order and
// remembers that the switch was automatic; a positive number typed afterwards
// switches back. A switch the user made with the order buttons is never undone.
struct AccountSearchState {
    AccountListOrder order = AccountListOrder::ByNumber;
    bool switchedAutomatically = false;
};

AccountSearchState afterSearchTextChanged(AccountSearchState state, const QString& text);

// The order buttons and the column titles: the chosen order, the mark cleared.
AccountSearchState afterOrderChosen(AccountListOrder order);

// The whole number a search text reads as (the tolerant number reader, cut
// towards zero); 0 when it does not read as a number.
qint64 searchTextNumber(const QString& text);

} // namespace kx
