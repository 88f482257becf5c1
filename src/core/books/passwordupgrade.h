#pragma once
#include <QString>

namespace kx {

// An old installation kept its passwords in clear. They are replaced by their
// salted hashes as soon as they are read, so no clear password stays on disk
// (a blank value means no password and is stored empty).

// PASSUSER and PASSPRUEFER of P's company list, in one transaction. Returns
// how many values were replaced; 0 when the list is not there yet.
int upgradeCompanyPasswords(const QString& programDir);

// Lines 12 and 13 (the master passwords) of P's FIBU5.CFG; every other line
// stays as it is. True when the file was rewritten.
bool upgradeStartConfigPasswords(const QString& programDir);

// The stored form of a value read from an old file or table.
QString upgradedPassword(const QString& storedOrClear);

} // namespace kx
