/*
 * Checks isCreditNatured against a table of level triples, and isCreditNaturedAccount against a
 * one-table database. The parameterised cases pass Ebene0..2 straight in and compare the result.
 * The lookup test creates KONTEN from its schema file, inserts two accounts, and checks that an
 * unknown number returns false and adds one line to the ErrorList.
 */
#include "accounts/creditnature.h"
#include "common/errorlist.h"
#include "store/database.h"
#include "common/tablelayout.h"
#include "store/tablebuilder.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// One Ebene0/1/2 triple with its expected result; PrintTo names the run by the triple, e.g.
// 0/1/10.
struct NatureCase {
    int ebene0, ebene1, ebene2;
    bool credit;
};

void PrintTo(const NatureCase& c, std::ostream* os)
{
    *os << c.ebene0 << "/" << c.ebene1 << "/" << c.ebene2;
}

class CreditNature : public testing::TestWithParam<NatureCase> {};

} // namespace

TEST_P(CreditNature, FollowsKindAndIncomeCodes)
{
    const auto& c = GetParam();
    EXPECT_EQ(isCreditNatured(c.ebene0, c.ebene1, c.ebene2), c.credit);
}

// Taken together, the cases show the rule. Ebene0 2 and 5 are credit whatever lies below. Ebene0 0
// is credit only for Ebene1 0 with Ebene2 1, 3 or 8, or for Ebene1 1 with Ebene2 10. Every other
// case here is debit.
INSTANTIATE_TEST_SUITE_P(Table, CreditNature,
                         testing::Values(
                             // liabilities and creditors, whatever lies below
                             NatureCase{2, 7, 18, true}, NatureCase{5, 9999, 9999, true},
                             // assets, carry-forward accounts, debtors
                             NatureCase{1, 6, 17, false}, NatureCase{3, 9999, 9999, false}, NatureCase{4, 9999, 9999, false},
                             // income kinds of position 0
                             NatureCase{0, 0, 1, true}, NatureCase{0, 0, 3, true}, NatureCase{0, 0, 8, true},
                             // expense kinds of position 0 and income codes under the wrong position
                             NatureCase{0, 0, 4, false}, NatureCase{0, 0, 10, false},
                             // position 1 counts only kind 10
                             NatureCase{0, 1, 10, true}, NatureCase{0, 1, 8, false}, NatureCase{0, 1, 1, false},
                             // an income code on an asset is still debit-natured
                             NatureCase{1, 0, 1, false}, NatureCase{0, 9999, 9999, false}));

TEST(CreditNatureLookup, ReadsTheAccountAndReportsAMissingOne)
{
    test::TempDir dir;
    Database db(dir.path());
    QString error;
    const auto schema = Schema::load(test::sourcePath(QStringLiteral("install/schema/start_jahr/KONTEN.schema")), &error);
    ASSERT_TRUE(schema) << error.toStdString();
    ASSERT_TRUE(createTable(db, schema->tables.first(), QStringLiteral("KONTEN"), &error)) << error.toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO KONTEN (Kontonummer, Ebene0, Ebene1, Ebene2) VALUES (8400, 0, 0, 1), (1000, 1, 6, 17)")));

    ErrorList errors;
    EXPECT_TRUE(isCreditNaturedAccount(db, 8400, errors));
    EXPECT_FALSE(isCreditNaturedAccount(db, 1000, errors));
    EXPECT_TRUE(errors.isEmpty());

    // A missing account returns false, just like a debit account, so only the error line tells the
    // two apart.
    EXPECT_FALSE(isCreditNaturedAccount(db, 4711, errors));
    EXPECT_EQ(errors.lines(), QStringList{QStringLiteral("Kontonr:4711 nicht gefunden ?!?!")});
}
