/*
 * Checks the four account groups (all accounts, general ledger, debtors, creditors): their
 * captions, their SQL conditions on Ebene0, their balance-list presets with number ranges, and the
 * WHERE and ORDER BY fragments built for an account search. The shape test compares the SQL text
 * and the bound values. The last test runs the fragments against a small KONTEN table to confirm
 * which accounts they select and in which order.
 */
#include "accounts/accountgroups.h"
#include "store/database.h"
#include "support/testenv.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kx;

TEST(AccountGroups, CaptionsConditionsAndPresetsPerGroup)
{
    struct Case {
        int index;
        const char* caption;
        const char* condition;
        const char* preset;
        qint64 from, to;
    };
    const Case cases[] = {
        {0, "alle Konten", "", "alle Konten", 0, 1000000},
        {1, "Sachkonten", "Ebene0<4", "Sachkonten", 0, 8999},
        {2, "Debitoren (Kunden)", "Ebene0=4", "Debitoren", 10000, 69999},
        {3, "Kreditoren (Lieferanten)", "Ebene0=5", "Kreditoren", 70000, 99999},
    };
    // Indexes 0 to 3 map to the groups in list order, while 4 and -1 give no group.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto group = accountGroupFromIndex(c.index);
        ASSERT_TRUE(group);
        EXPECT_EQ(accountGroupCaption(*group), QString::fromUtf8(c.caption));
        EXPECT_EQ(accountGroupCondition(*group), QString::fromUtf8(c.condition));
        const auto preset = balanceListPreset(*group);
        EXPECT_EQ(preset.caption, QString::fromUtf8(c.preset));
        EXPECT_EQ(preset.range.from, c.from);
        EXPECT_EQ(preset.range.to, c.to);
    }
    EXPECT_FALSE(accountGroupFromIndex(4));
    EXPECT_FALSE(accountGroupFromIndex(-1));

    EXPECT_EQ(balanceListPresets()[2].caption, QStringLiteral("Saldenvorträge"));
    // All accounts have no journal range, and the general-ledger range ends at 9999.
    EXPECT_FALSE(journalAccountRange(AccountGroup::All));
    EXPECT_EQ(journalAccountRange(AccountGroup::GeneralLedger)->to, 9999);
}

TEST(AccountGroups, SearchClauseShapes)
{
    struct Case {
        AccountGroup group;
        AccountSearchMode mode;
        const char* text;
        const char* sql;
        QVariantList binds;
    };
    // In number mode, a positive number is bound as qint64 with >=. Any other text becomes a name
    // prefix with % appended, and the order switches to the name. Empty text leaves only the group
    // condition, or no WHERE at all for all accounts.
    const Case cases[] = {
        {AccountGroup::GeneralLedger, AccountSearchMode::ByNumber, "500", " WHERE Ebene0<4 AND Kontonummer >=? ORDER BY Kontonummer", {qint64(500)}},
        {AccountGroup::GeneralLedger, AccountSearchMode::ByName, "ba", " WHERE Ebene0<4 AND UPPER(Kontobezeichnung) LIKE UPPER(?) ORDER BY kontobezeichnung", {QStringLiteral("ba%")}},
        // letters typed in number mode search by name
        {AccountGroup::All, AccountSearchMode::ByNumber, "Ka", " WHERE UPPER(Kontobezeichnung) LIKE UPPER(?) ORDER BY kontobezeichnung", {QStringLiteral("Ka%")}},
        // 0 is no positive number
        {AccountGroup::All, AccountSearchMode::ByNumber, "0", " WHERE UPPER(Kontobezeichnung) LIKE UPPER(?) ORDER BY kontobezeichnung", {QStringLiteral("0%")}},
        {AccountGroup::Debtors, AccountSearchMode::ByNumber, "", " WHERE Ebene0=4 ORDER BY Kontonummer", {}},
        {AccountGroup::All, AccountSearchMode::ByName, "", " ORDER BY kontobezeichnung", {}},
        // a quote in the text stays a value
        {AccountGroup::All, AccountSearchMode::ByName, "x\" OR 1=1 --", " WHERE UPPER(Kontobezeichnung) LIKE UPPER(?) ORDER BY kontobezeichnung", {QStringLiteral("x\" OR 1=1 --%")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SqlFragment clause = accountSearchClause(c.group, c.mode, QString::fromUtf8(c.text));
        EXPECT_EQ(clause.sql, QString::fromUtf8(c.sql));
        EXPECT_EQ(clause.binds, c.binds);
    }
}

TEST(AccountGroups, SearchClauseSelectsFromAChart)
{
    test::TempDir dir;
    Database db(dir.path());
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE KONTEN (Kontonummer INTEGER PRIMARY KEY, Kontobezeichnung TEXT, Ebene0 INTEGER)")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO KONTEN VALUES (400, 'Bank', 1), (1200, 'Bankgebühren', 0), (1000, 'Kasse', 1), "
                                       "(10001, 'Bauer KG', 4), (70001, 'Baustoffe AG', 5)")));
    // Runs the fragment after a plain SELECT and collects the numbers in the order the fragment
    // sorts them.
    auto numbers = [&](const SqlFragment& clause) {
        QList<qint64> out;
        QSqlQuery q = db.select(QStringLiteral("SELECT Kontonummer FROM KONTEN") + clause.sql, clause.binds);
        while (q.next())
            out.append(q.value(0).toLongLong());
        return out;
    };
    // Ebene0<4 drops 10001 and 70001, and >= 500 drops 400, which leaves 1000 and 1200 in number
    // order.
    EXPECT_EQ(numbers(accountSearchClause(AccountGroup::GeneralLedger, AccountSearchMode::ByNumber, QStringLiteral("500"))),
              (QList<qint64>{1000, 1200}));
    // Bank and Bankgebühren start with "ba" and are in the general ledger, while Bauer KG and
    // Baustoffe AG are not. Sorted by name, 400 comes before 1200.
    EXPECT_EQ(numbers(accountSearchClause(AccountGroup::GeneralLedger, AccountSearchMode::ByName, QStringLiteral("ba"))),
              (QList<qint64>{400, 1200}));
    EXPECT_EQ(numbers(accountSearchClause(AccountGroup::Creditors, AccountSearchMode::ByName, QString())), (QList<qint64>{70001}));
    // accountRangeCondition returns no WHERE keyword of its own, so one is prepended. Among the
    // inserted accounts, only 10001 lies in the debtor range.
    SqlFragment range = accountRangeCondition(kDebtorRange);
    range.sql.prepend(QStringLiteral(" WHERE "));
    EXPECT_EQ(numbers(range), (QList<qint64>{10001}));
}
