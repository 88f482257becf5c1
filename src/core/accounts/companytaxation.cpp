/*
 * Gives the taxation method, either fixed at construction or read per call from the MANDANT record
 * in the program directory's database, with the company state's method as fallback.
 */
#include "companytaxation.h"

#include "books/companystate.h"
#include "store/database.h"

namespace kx {

CompanyTaxation::CompanyTaxation(const CompanyState& state) : state_(&state)
{
    if (hasDatabase(state.Programmverzeichnis))
        program_ = std::make_unique<Database>(state.Programmverzeichnis, Database::Mode::ReadOnly);
}

CompanyTaxation::CompanyTaxation(TaxationMethod fixed) : fixed_(fixed) {}

CompanyTaxation::~CompanyTaxation() = default;

TaxationMethod CompanyTaxation::method() const
{
    if (!state_)
        return fixed_;
    if (program_ && program_->isOpen()) {
        const QVariant v = program_->scalar(QStringLiteral("SELECT UST_Art FROM MANDANT WHERE Mandant=?"),
                                            {state_->AktMandant});
        // An invalid result, from no row or a failed read, falls back to the company state.
        if (v.isValid())
            return taxationMethodOf(v.toInt());
    }
    return state_->taxationMethod();
}

} // namespace kx
