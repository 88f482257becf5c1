#pragma once
#include <QStringList>

namespace kx::cli {

// Exit codes of kontorix-cli.
enum ExitCode { Success = 0, Refused = 1, Usage = 2, DataError = 3 };

// Runs one command line (argv[0] first) and returns its exit code.
int run(const QStringList& arguments);

} // namespace kx::cli
