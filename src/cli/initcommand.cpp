#include "context.h"

#include "datastore/database.h"

namespace kx::cli {

// init: creates the data root or brings its templates up to date.
int runInit(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("init erwartet keine weiteren Angaben."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.start(); rc != Success)
        return rc;
    c.out().record({{QStringLiteral("Programmverzeichnis"), c.programDir()},
                    {QStringLiteral("Tempverzeichnis"), c.state().Tempverzeichnis}});
    return Success;
}

} // namespace kx::cli
