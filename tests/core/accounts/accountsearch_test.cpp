/*
 * Runs searchAccounts against the account fixture by number and by name, checks which typed text
 * survives a mode switch, and passes quotes, comment marks and statements as search text to show
 * they are matched literally. numbers reduces the hits to their account numbers in the returned
 * order, so whole result lists can be compared.
 */
#include "accountfixture.h"

#include "accounts/accountsearch.h"

using namespace kx;

namespace {

using AccountSearch = test::AccountFixture;

QList<qint64> numbers(const QList<AccountHit>& hits)
{
    QList<qint64> out;
    for (const AccountHit& h : hits)
        out.append(h.kontonummer);
    return out;
}

TEST_F(AccountSearch, ByNumberFromTheTypedNumberAndByNamePrefix)
{
    // By number the list starts at the typed 1500 and runs upward, so 1200 and 1400 are skipped.
    // GeneralLedger leaves out the debtor 10000.
    EXPECT_EQ(numbers(searchAccounts(db, AccountGroup::GeneralLedger, AccountSearchMode::ByNumber, QStringLiteral("1500"))),
              (QList<qint64>{1576, 1776, 8400}));
    // Name search ignores case: 'fo' finds 1400, whose name begins with Fo.
    EXPECT_EQ(numbers(searchAccounts(db, AccountGroup::All, AccountSearchMode::ByName, QStringLiteral("fo"))),
              (QList<qint64>{1400}));
    // letters in number mode search by name, ordered by name
    EXPECT_EQ(numbers(searchAccounts(db, AccountGroup::All, AccountSearchMode::ByNumber, QStringLiteral("u"))),
              (QList<qint64>{1776}));
    // An empty text in the Debtors group lists the debtor 10000.
    EXPECT_EQ(numbers(searchAccounts(db, AccountGroup::Debtors, AccountSearchMode::ByNumber, QString())),
              (QList<qint64>{10000}));
}

TEST(AccountSearchMode, SwitchingKeepsOnlyTextsThatFit)
{
    // A switch to number mode keeps only digits, and a switch to name mode keeps only text that is
    // no number. Anything else is cleared.
    EXPECT_EQ(textAfterModeSwitch(AccountSearchMode::ByNumber, QStringLiteral("ba")), QString());
    EXPECT_EQ(textAfterModeSwitch(AccountSearchMode::ByNumber, QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(textAfterModeSwitch(AccountSearchMode::ByName, QStringLiteral("12")), QString());
    EXPECT_EQ(textAfterModeSwitch(AccountSearchMode::ByName, QStringLiteral("ba")), QStringLiteral("ba"));
}

// Typed text is a bound value: quotes, comment marks and statements in it are
// searched for literally and never touch the tables.
TEST_F(AccountSearch, InjectionStringsAreHarmless)
{
    exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0) VALUES (4711, 'O''Brien \"Spezial\"', 0)");
    const char* const attempts[] = {
        "'",
        "\"",
        "\") OR 1=1 --",
        "' OR '1'='1",
        "x\"); DROP TABLE KONTEN; --",
        "1; DELETE FROM KONTEN",
        "%' UNION SELECT 1, name FROM sqlite_master --",
        "0 OR 1=1",
        "\\",
    };
    for (const auto mode : {AccountSearchMode::ByNumber, AccountSearchMode::ByName}) {
        for (const char* text : attempts) {
            const auto hits = searchAccounts(db, AccountGroup::All, mode, QString::fromUtf8(text));
            EXPECT_TRUE(hits.isEmpty()) << text;
        }
    }
    // All seven rows survive every attempt. The stored name containing an apostrophe and a double
    // quote is still found by its lowercase prefix.
    EXPECT_EQ(value("SELECT COUNT(*) FROM KONTEN").toInt(), 7);
    EXPECT_EQ(numbers(searchAccounts(db, AccountGroup::All, AccountSearchMode::ByName, QStringLiteral("o'brien \""))),
              (QList<qint64>{4711}));
}

} // namespace
