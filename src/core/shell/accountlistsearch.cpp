/*
 * Derives the account list's order from the search text, remembering whether a switch to name
 * order was automatic.
 */
#include "accountlistsearch.h"

#include "common/numbers.h"

#include <cmath>

namespace kx {

qint64 searchTextNumber(const QString& text)
{
    // std::trunc cuts towards zero, so 12.7 gives 12 and -3.5 gives -3.
    return qint64(std::trunc(readNumber(text)));
}

AccountSearchState afterSearchTextChanged(AccountSearchState state, const QString& text)
{
    const QString trimmed = text.trimmed();
    const qint64 number = searchTextNumber(trimmed);
    // Example: "Kasse" reads as 0 and moves a number-ordered list to name order. "0" also reads as
    // 0 and switches.
    if (!trimmed.isEmpty() && state.order == AccountListOrder::ByNumber && number == 0) {
        state.order = AccountListOrder::ByName;
        state.switchedAutomatically = true;
    } else if (state.switchedAutomatically && state.order == AccountListOrder::ByName && number > 0) {
        state.order = AccountListOrder::ByNumber;
    }
    return state;
}

AccountSearchState afterOrderChosen(AccountListOrder order)
{
    return {order, false};
}

} // namespace kx
