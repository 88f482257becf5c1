/*
 * Checks the account list's search-order rules, the SQL built for the list, tax office number
 * checks and the messages shown when company setup is incomplete. afterSearchTextChanged and
 * afterOrderChosen take and return an AccountSearchState: an order plus a mark saying whether the
 * order was switched automatically. The table of steps feeds one typed text per case into that
 * state change. The requireX checks ask their question through ScriptedQuestions, which records
 * each one, and return the setup page the user should go to.
 */
#include "shell/accountlistquery.h"
#include "shell/accountlistsearch.h"
#include "shell/actionconditions.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using O = AccountListOrder;

// One row of the table holds the state before typing, the text typed and the state expected
// afterwards. The mark fields are the switchedAutomatically flag.
struct SearchStep {
    const char* text;
    O orderBefore;
    bool markBefore;
    O orderAfter;
    bool markAfter;
};

class SearchOrderSwitch : public ::testing::TestWithParam<SearchStep> {};

TEST_P(SearchOrderSwitch, FollowsTheTypedText)
{
    const SearchStep s = GetParam();
    // The before-state is built fresh from the row and the new state is returned, so no case
    // depends on another.
    const AccountSearchState after = afterSearchTextChanged({s.orderBefore, s.markBefore}, QString::fromUtf8(s.text));
    EXPECT_EQ(after.order, s.orderAfter) << s.text;
    EXPECT_EQ(after.switchedAutomatically, s.markAfter) << s.text;
}

// Read together, the cases give these rules. Text that is not a number, or is 0, turns a number
// order into a name order and sets the mark. A negative number leaves the order alone. A number
// above 0 switches a name order back only when the mark is set, and the mark stays set. Blank text
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchOrderSwitch,
    ::testing::Values(SearchStep{"1200", O::ByNumber, false, O::ByNumber, false},
                      SearchStep{"Kasse", O::ByNumber, false, O::ByName, true},
                      SearchStep{"8400", O::ByName, true, O::ByNumber, true},
                      // a name order the user chose is kept when a number is typed
                      SearchStep{"8400", O::ByName, false, O::ByName, false},
                      SearchStep{"   ", O::ByNumber, false, O::ByNumber, false},
                      SearchStep{"0", O::ByNumber, false, O::ByName, true},
                      // a negative number reads as a number other than 0: no switch
                      SearchStep{"-5", O::ByNumber, false, O::ByNumber, false},
                      // only numbers above 0 switch back
                      SearchStep{"-5", O::ByName, true, O::ByName, true}));

TEST(SearchOrderSwitch, ChoosingAnOrderClearsTheMark)
{
    // A hand-chosen order clears the mark, so, as the fourth case shows, a later number no longer
    // switches a name order back.
    const AccountSearchState s = afterOrderChosen(O::ByName);
    EXPECT_EQ(s.order, O::ByName);
    EXPECT_FALSE(s.switchedAutomatically);
}

TEST(AccountListStatement, AddsTheTreeFilterAndTheOrder)
{
    // Without a filter no WHERE part is added. A filter is a clause with its bind values (here 17
    // and 1), and the statement keeps them as ? placeholders. Name order sorts without regard to
    // case and then by number, so equal names still come in a fixed order.
    EXPECT_EQ(accountListStatement(O::ByNumber, {}),
              QStringLiteral("SELECT Kontonummer, Kontobezeichnung FROM KONTEN ORDER BY Kontonummer"));
    EXPECT_EQ(accountListStatement(O::ByName, {QStringLiteral("Ebene2=? AND Ebene0=?"), {17, 1}}),
              QStringLiteral("SELECT Kontonummer, Kontobezeichnung FROM KONTEN WHERE Ebene2=? AND Ebene0=? "
                             "ORDER BY Kontobezeichnung COLLATE NOCASE, Kontonummer"));
}

TEST(TaxOfficeNumber, MustBeFourCharactersReadingAsANonZeroNumber)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The text is trimmed first, so " 2166 " passes. It must then be exactly four characters, all
    // digits and not all zeros. Three or five characters, a letter, or an empty text all fail.
    for (const Case c : {Case{"2166", true}, Case{" 2166 ", true}, Case{"216", false}, Case{"21666", false},
                         Case{"0000", false}, Case{"21a6", false}, Case{"", false}})
        EXPECT_EQ(isValidTaxOfficeNumber(QString::fromUtf8(c.text)), c.valid) << c.text;
    // For filing, the dots of a stored tax number are turned into slashes.
    EXPECT_EQ(taxNumberForFiling(QStringLiteral("21.815.08150")), QStringLiteral("21/815/08150"));
}

TEST(ActionConditions, TellTheUserWhatIsMissing)
{
    // The two calls that pass ask nothing, so the three failing calls leave exactly three recorded
    // questions, in call order.
    ScriptedQuestions ui;
    EXPECT_EQ(requireCollectiveAccounts(ui, 1600, 1400), CompanySetupPage::None);
    // A collective account of 0 counts as not chosen and leads to that page. For the federal
    // state, 0 is accepted and −1 is not.
    EXPECT_EQ(requireCollectiveAccounts(ui, 1600, 0), CompanySetupPage::CollectiveAccounts);
    EXPECT_EQ(requireFederalState(ui, 0), CompanySetupPage::None);
    EXPECT_EQ(requireFederalState(ui, -1), CompanySetupPage::TaxOffice);
    // Two characters cannot be a valid tax office number, so this check leads to the tax office
    // page.
    EXPECT_EQ(requireTaxOfficeNumber(ui, QStringLiteral("12")), CompanySetupPage::TaxOffice);
    ASSERT_EQ(ui.asked().size(), 3);
    EXPECT_EQ(ui.asked().at(0).question.text,
              QStringLiteral("Der Mandant ist nicht richtig eingestellt!\rWählen Sie die Sammelkonten für Forderungen\r"
                             "und Verbindlichkeiten aus!"));
    EXPECT_EQ(ui.asked().at(1).question.text, QStringLiteral("Der Mandant ist nicht richtig eingestellt!\rWählen Sie das Land aus!"));
    const Question& notice = ui.asked().at(2).question;
    EXPECT_EQ(notice.caption, QStringLiteral("Achtung:"));
    EXPECT_EQ(notice.text, QStringLiteral("Die Finanzsamtsnummer ist falsch!\nBitte tragen Sie diese ein!"));
    EXPECT_EQ(notice.buttons, QStringList{QStringLiteral("&weiter")});
}

} // namespace
} // namespace kx
