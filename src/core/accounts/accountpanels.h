#pragma once

namespace kx {

// Which parts of an account the windows offer: the tax settings (VAT key,
// return line, special function, BWA, EAR), the address, the bank data.
struct AccountPanels {
    bool tax = false;
    bool address = false;
    bool bank = false;
    bool operator==(const AccountPanels&) const = default;
};

// Account editor: tax settings for Kontoeinteilung 0..2, the address for
// debtors and creditors, bank data for money accounts (Kontenart 17).
AccountPanels editorPanels(int ebene0, int kontenart);
// Account wizard's third page: bank data only for a money account on the
// assets side, nothing for carry-forward accounts, address and bank data for
// personal accounts, else the tax settings.
AccountPanels wizardPanels(int ebene0, int ebene2);
// Account list by classification: address and bank data for personal
// accounts, bank data for money accounts, else the tax settings.
AccountPanels accountListPanels(int ebene0, int ebene2);

// Saving an account outside Kontoeinteilung 0..2 clears its VAT key, its
// return line and its automatic-VAT mark.
inline bool clearsTaxSettings(int ebene0)
{
    return ebene0 > 2;
}

} // namespace kx
