#pragma once
#include <QStringList>

namespace kx::test {

// The test binary started as a second process that stores postings into a
// year through the engine, for the tests that kill it or run two at once:
//   kontorix_core_tests --storing-child YEARDIR SEED COUNT [TEMPLATE]
// COUNT 0 stores until killed. Prints "bereit" after its first posting.
// With TEMPLATE (the BuchNr of a template line of several lines) it applies
// that template again and again instead, each time as one split posting.
inline const char* kStoringChildSwitch = "--storing-child";
int runStoringChild(const QStringList& arguments);

} // namespace kx::test
