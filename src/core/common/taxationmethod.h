#pragma once

namespace kx {

// The company's taxation method (MANDANT.UST_Art).
enum class TaxationMethod { Accrual = 0, CashBasis = 1, NoVat = 2 };

// UST_Art as stored; a value outside 0..2 counts as accrual, the default.
constexpr TaxationMethod taxationMethodOf(int ustArt)
{
    switch (ustArt) {
    case 1:
        return TaxationMethod::CashBasis;
    case 2:
        return TaxationMethod::NoVat;
    default:
        return TaxationMethod::Accrual;
    }
}

} // namespace kx
