#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

namespace kx {
class Clock;
}

namespace kx::cli {

// Runs one command line (argv[0] first) and returns its exit code; "now" is
// the system clock's, or the given clock's.
int run(const QStringList& arguments);
int run(const QStringList& arguments, const Clock& clock);

// The options some command takes: those without a value, and those with one.
QSet<QString> flagOptions();
QSet<QString> valueOptions();

} // namespace kx::cli
