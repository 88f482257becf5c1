/*
 * Checks which of the three panels each window offers for six pairs of first and third level; the
 * constants tax, bank and personal show the flag order as tax, address and bank. The editor may
 * show tax together with bank where the wizard and list show one panel, and kind 3/9999 offers
 * nothing in editor or wizard. clearsTaxSettings holds for kind 4 but not for kind 2.
 */
#include "accounts/accountpanels.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(AccountPanels, EachWindowOffersTaxAddressOrBankByKind)
{
    struct Case {
        int ebene0, ebene2;
        AccountPanels editor, wizard, list;
    };
    const AccountPanels tax{true, false, false}, bank{false, false, true}, personal{false, true, true}, none{};
    const Case cases[] = {
        {0, 1, tax, tax, tax},                        // revenue
        {1, 17, {true, false, true}, bank, bank},     // bank account: the editor shows both
        {2, 17, {true, false, true}, tax, bank},      // money kind on the liabilities side
        {3, 9999, none, none, tax},                   // carry-forward account
        {4, 9999, {false, true, false}, personal, personal},
        {5, 17, {false, true, true}, personal, personal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ebene0 << "/" << c.ebene2);
        EXPECT_EQ(editorPanels(c.ebene0, c.ebene2), c.editor);
        EXPECT_EQ(wizardPanels(c.ebene0, c.ebene2), c.wizard);
        EXPECT_EQ(accountListPanels(c.ebene0, c.ebene2), c.list);
    }
    EXPECT_FALSE(clearsTaxSettings(2));
    EXPECT_TRUE(clearsTaxSettings(4));
}
