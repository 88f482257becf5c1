#include "accounts/vatkeytable.h"
#include "vatkeyfixture.h"

using namespace kx;
using VatKeyTableTest = kx::test::VatKeyFixture;

namespace {
struct LookupCase {
    int key;
    int ustArt;
    QDate date;
    double rate;
    qint64 taxAccount;
    qint64 cashBasisAccount;
};
} // namespace

// Every lookup the posting check makes, under the three taxation methods.
TEST_F(VatKeyTableTest, LookupsOnADateUnderEachTaxationMethod)
{
    const QDate lastOld(2006, 12, 31), change(2007, 1, 1), later(2009, 5, 4);
    const QList<LookupCase> cases = {
        // the change date itself belongs to the new rate and account
        {2, 0, lastOld, 0.16, 1775, 1766},
        {2, 0, change, 0.19, 1776, 1766},
        {2, 1, later, 0.19, 1776, 1766},
        // without a cash-basis account: the tax account valid on the date, old or new
        {3, 1, lastOld, 0.16, 1575, 1575},
        {3, 1, change, 0.19, 1576, 1576},
        // an empty change date: the new values always hold
        {5, 0, QDate(1999, 3, 1), 0.19, 1776, 1776},
        // no VAT: every lookup answers 0
        {2, 2, lastOld, 0, 0, 0},
        {3, 2, later, 0, 0, 0},
        {0, 0, later, 0, 0, 0},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << ", UST_Art " << c.ustArt << ", "
                                        << c.date.toString(Qt::ISODate).toStdString());
        setCompanyMethod(c.ustArt);
        CompanyTaxation taxation(state);
        VatKeyTable keys(*year, taxation);
        ASSERT_TRUE(keys.locate(c.key));
        EXPECT_DOUBLE_EQ(keys.rateOn(c.date), c.rate);
        EXPECT_EQ(keys.taxAccountOn(c.date), c.taxAccount);
        EXPECT_EQ(keys.cashBasisTaxAccountOn(c.date), c.cashBasisAccount);
    }
}

// The method comes from the company record at every lookup; the value held
// since the company was opened counts only when there is no record.
TEST_F(VatKeyTableTest, TaxationMethodIsReadFromTheCompanyRecord)
{
    state.AktUstArt = 0;
    CompanyTaxation taxation(state);
    VatKeyTable keys(*year, taxation);
    ASSERT_TRUE(keys.locate(2));
    EXPECT_DOUBLE_EQ(keys.rateOn(QDate(2009, 1, 1)), 0.19);
    setCompanyMethod(2);
    EXPECT_EQ(keys.method(), TaxationMethod::NoVat);
    EXPECT_DOUBLE_EQ(keys.rateOn(QDate(2009, 1, 1)), 0);

    state.AktMandant = 7; // no such record
    state.AktUstArt = 1;
    EXPECT_EQ(taxation.method(), TaxationMethod::CashBasis);
}

TEST_F(VatKeyTableTest, PositionByChosenKeyAndByAccountKey)
{
    CompanyTaxation taxation(state);
    VatKeyTable keys(*year, taxation);
    ASSERT_TRUE(keys.current());
    EXPECT_EQ(keys.current()->number, 0) << "opened on the first key";

    EXPECT_EQ(keys.choose(3), 3);
    EXPECT_EQ(keys.current()->number, 3);
    EXPECT_EQ(keys.taxAccountOn(QDate(2006, 6, 1)), 1575);

    // A missing key leaves the table where it stood.
    EXPECT_FALSE(keys.locate(42));
    EXPECT_EQ(keys.current()->number, 3);
    EXPECT_EQ(keys.accountKey(42).number, -1);
    EXPECT_EQ(keys.current()->number, 3);

    // Account's key: the base rate MwSt, whatever the date.
    const AccountKey k = keys.accountKey(2);
    EXPECT_EQ(k.number, 2);
    EXPECT_DOUBLE_EQ(k.rate, 16);
    EXPECT_EQ(keys.current()->number, 2);

    // No key of that number: 0, and the table moves to key 0.
    EXPECT_EQ(keys.choose(9), 0);
    EXPECT_EQ(keys.current()->number, 0);
}

TEST_F(VatKeyTableTest, NextKeyNumberAndEmptyTable)
{
    CompanyTaxation taxation(state);
    EXPECT_EQ(VatKeyTable(*year, taxation).nextKeyNumber(), 6);
    ASSERT_TRUE(year->exec("DELETE FROM MWST"));
    VatKeyTable empty(*year, taxation);
    EXPECT_EQ(empty.nextKeyNumber(), 1);
    EXPECT_FALSE(empty.current());
    EXPECT_DOUBLE_EQ(empty.rateOn(QDate(2009, 1, 1)), 0);
    EXPECT_EQ(empty.choose(0), 0);
}
