#pragma once
#include "context.h"

#include "reports/evaluationperiod.h"

#include <optional>

namespace kx::cli {

// The period options every evaluation command shares:
//   --month M      calendar month 1..12 of the fiscal year
//   --quarter Q    quarter 1..4, counted from the fiscal year's first month
//   --from D --to D a free range (both needed)
//   --year JAHR    the open fiscal year (the default without any of these)
// At most one of them. Read them with the command's other options (before
// rejectUnusedOptions), resolve them once the year is open.
class PeriodOptions {
public:
    explicit PeriodOptions(Context& c);

    // A month, quarter or free range was given (not the whole year).
    bool namesPart() const { return month_ || quarter_ || from_ || to_; }

    // The period in the open year; nothing when the options are wrong or the
    // fiscal year cannot be read (reported, its exit code in *rc).
    std::optional<EvaluationPeriod> resolve(Context& c, int* rc) const;

private:
    std::optional<QString> month_, quarter_, from_, to_, year_;
};

} // namespace kx::cli
