#pragma once
#include <QStringList>

namespace kx::cli {

// Runs one command line (argv[0] first) and returns its exit code.
int run(const QStringList& arguments);

} // namespace kx::cli
