#pragma once
#include "vatkeys.h"

#include <memory>

namespace kx {

class Database;
struct CompanyState;

// The taxation method as the VAT lookups see it: read from the current
// company's own MANDANT record at every call, so a method changed in the
// company data holds at once. Without a readable record the method held in
// the company state counts.
class CompanyTaxation {
public:
    explicit CompanyTaxation(const CompanyState& state);
    // A method read once: the posting engine reads the settings when a
    // posting window or command starts, not at every lookup.
    explicit CompanyTaxation(TaxationMethod fixed);
    ~CompanyTaxation();
    CompanyTaxation(const CompanyTaxation&) = delete;
    CompanyTaxation& operator=(const CompanyTaxation&) = delete;

    TaxationMethod method() const;

private:
    const CompanyState* state_ = nullptr;
    TaxationMethod fixed_ = TaxationMethod::Accrual;
    std::unique_ptr<Database> program_;
};

} // namespace kx
