/*
 * Decides from an account's classification levels which panels (tax, address, bank) each account
 * window offers, with a separate rule for the editor, the wizard and the account list.
 */
#include "accountpanels.h"

namespace kx {

namespace {
// The code marking money accounts, compared with kontenart in the editor and with Ebene2 in the
// wizard and list.
constexpr int kMoneyAccounts = 17;
}

AccountPanels editorPanels(int ebene0, int kontenart)
{
    AccountPanels p;
    p.tax = ebene0 >= 0 && ebene0 <= 2;
    p.address = ebene0 == 4 || ebene0 == 5;
    p.bank = kontenart == kMoneyAccounts;
    return p;
}

AccountPanels wizardPanels(int ebene0, int ebene2)
{
    // The order of the tests matters: Ebene0 above 3 wins before Ebene2 is looked at, so personal
    // accounts get address and bank data whatever their Ebene2.
    if (ebene0 > 3)
        return {false, true, true};
    if (ebene0 == 3)
        return {};
    if (ebene0 == 1 && ebene2 == kMoneyAccounts)
        return {false, false, true};
    return {true, false, false};
}

AccountPanels accountListPanels(int ebene0, int ebene2)
{
    if (ebene0 >= 4)
        return {false, true, true};
    if (ebene2 == kMoneyAccounts)
        return {false, false, true};
    return {true, false, false};
}

} // namespace kx
