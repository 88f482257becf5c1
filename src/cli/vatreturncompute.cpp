/*
 * Runs the core VAT return computation for a command without a progress display, maps a failure to
 * an exit code, and shows any findings before returning the run.
 */
#include "vatreturncompute.h"

#include "context.h"

#include "common/errorlist.h"
#include "common/progress.h"

namespace kx::cli {

std::optional<VatReturnRun> computeVatReturnForCommand(Context& c, const EvaluationPeriod& period, ErrorList& hints, int* rc)
{
    QString problem;
    NullProgress progress;
    bool noVat = false;
    auto run = runVatReturn(c.state(), period, hints, c.ui(), progress, &problem, &noVat);
    if (!run) {
        *rc = c.fail(noVat ? Refused : DataError, problem);
        return std::nullopt;
    }
    if (hasVatReturnFindings(hints))
        c.ui().showHints(hints);
    return run;
}

} // namespace kx::cli
