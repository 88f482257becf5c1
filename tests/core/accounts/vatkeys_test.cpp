#include "accounts/vatkeys.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(VatKeys, RateAndTaxAccountFollowTheChangeDate)
{
    VatKey key;
    key.rate = 16;
    key.newRate = 19;
    key.changeDate = QDate(2007, 1, 1);
    key.taxAccount = 1775;
    key.newTaxAccount = 1776;

    const QDate before(2006, 12, 31), on(2007, 1, 1);
    EXPECT_DOUBLE_EQ(key.rateOn(before, TaxationMethod::Accrual), 0.16);
    EXPECT_DOUBLE_EQ(key.rateOn(on, TaxationMethod::Accrual), 0.19);
    EXPECT_EQ(key.taxAccountOn(before, TaxationMethod::Accrual), 1775);
    EXPECT_EQ(key.taxAccountOn(on, TaxationMethod::CashBasis), 1776);
    // without a cash-basis account the regular account of the date is used
    EXPECT_EQ(key.cashBasisTaxAccountOn(before, TaxationMethod::CashBasis), 1775);
    key.cashBasisAccount = 1766;
    EXPECT_EQ(key.cashBasisTaxAccountOn(before, TaxationMethod::CashBasis), 1766);

    // no VAT at all for a company without VAT
    EXPECT_DOUBLE_EQ(key.rateOn(on, TaxationMethod::NoVat), 0);
    EXPECT_EQ(key.taxAccountOn(on, TaxationMethod::NoVat), 0);
    EXPECT_EQ(key.cashBasisTaxAccountOn(on, TaxationMethod::NoVat), 0);

    // an empty change date means the new values always hold
    key.changeDate = QDate();
    EXPECT_DOUBLE_EQ(key.rateOn(QDate(1999, 5, 1), TaxationMethod::Accrual), 0.19);
    EXPECT_EQ(key.taxAccountOn(QDate(1999, 5, 1), TaxationMethod::Accrual), 1776);
}
