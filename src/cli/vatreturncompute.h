#pragma once
#include "vat/vatreturnrun.h"

#include <optional>

namespace kx {
class ErrorList;
}

namespace kx::cli {

class Context;

// The pre-return of the period for a command: computed through the core,
// its hints shown (and left in hints), a company without VAT refused. Nothing, with the exit
// code in *rc, when it cannot be computed.
std::optional<VatReturnRun> computeVatReturnForCommand(Context& c, const EvaluationPeriod& period, ErrorList& hints, int* rc);

} // namespace kx::cli
