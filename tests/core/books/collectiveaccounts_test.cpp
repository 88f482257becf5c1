/*
 * Checks that a save, whether by editing or by creating, refuses a debtor or creditor account as
 * the receivables or payables collective account, and that a refused save stores nothing. Each
 * edit case starts from the stored input, swaps in its two collective accounts and compares the
 * first line of the scripted message with the expected text.
 */
#include "sessionfixture.h"

#include "books/collectiveaccounts.h"
#include "books/startconfig.h"
#include "support/datadir_helpers.h"

using namespace kx;
using namespace kx::test;

// A debtor or creditor as collective account sent every balance movement
// round in a circle. The company's save refuses one, new or existing, and
// keeps what was stored.
TEST_F(SessionFixture, CollectiveAccountsThatAreDebtorsOrCreditorsAreRefused)
{
    const CompanyResult made = create("Sammel GmbH");
    ASSERT_TRUE(made.ok) << made.problem.toStdString();
    // Account 1399 is added to the year's KONTEN table, so the first case names an account that
    // exists there, and the expected message calls it a debtor.
    insertRows(made.yearDir, "KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0"}, {{1399, "Kunde alt", 4}});
    const struct {
        std::optional<int> receivables, payables;
        QString message; // empty: accepted
    } cases[] = {
        {1399, 1600, "Das Konto 1399 ist ein Debitor und kann nicht Sammelkonto für Forderungen (Debitoren) sein!"},
        {1400, 70000, "Das Konto 70000 ist die Nummer eines Personenkontos und kann nicht Sammelkonto für "
                      "Verbindlichkeiten (Kreditoren) sein!"},
        {1400, 1600, {}},
    };
    // Every case reloads the stored input, so values from a refused case never carry into the next
    // one.
    for (const auto& c : cases) {
        CompanyInput in = loadCompanyInput(P, made.mandant, clock);
        in.receivables = c.receivables;
        in.payables = c.payables;
        ScriptedQuestions answers;
        const CompanyResult r = editCompany(P, made.mandant, in, answers, clock, session->locks());
        EXPECT_EQ(r.ok, c.message.isEmpty()) << c.message.toStdString();
        EXPECT_EQ(r.refused, !c.message.isEmpty());
        // Only the text before the first carriage return is compared, so extra text after a '\r'
        // does not spoil the match.
        EXPECT_EQ(answers.texts().join("|").section('\r', 0, 0), c.message);
        CompanyState config;
        readCompanyConfig(made.companyDir, config);
        // 1400 was stored at creation, and the accepted third case writes 1400 as well, so the
        // value read back is 1400 after every case.
        EXPECT_EQ(config.SammelkontoForderungen, 1400) << "nothing of a refused save is stored";
    }

    // The same rule applies on creation: a fresh input with 10000 as receivables account goes
    // through createCompany instead of editCompany.
    CompanyInput fresh;
    fresh.fields.insert("Firma1", "Neu GmbH");
    fresh.chart = "SKR 03";
    fresh.year = 2009;
    fresh.receivables = 10000;
    ScriptedQuestions answers;
    const CompanyResult r = createCompany(P, fresh, answers, clock, session->locks(), progress);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.mandant, 0) << "refused before the record is written";
}
