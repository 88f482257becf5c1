#pragma once
#include <QString>

namespace kx {

// The data root P: the --data argument, else $KONTORIX_HOME, else
// $XDG_DATA_HOME/kontorix (~/.local/share/kontorix).
QString resolveDataRoot(const QString& explicitRoot = {});

// A data root holds the company list (kontorix.db, or MANDANT.DB of an old
// installation). Only "init" and the desktop program's first start make one.
bool isDataRoot(const QString& dir);
// A data root on a medium or directory this user may not write.
bool isReadOnlyDirectory(const QString& dir);

// Where the installed templates and charts lie: $KONTORIX_SHARE, else
// share/kontorix next to the program's bin directory.
QString resolveShareDir();

} // namespace kx
