#pragma once
#include <QString>

namespace kx {

// The data root P: the --data argument, else $KONTORIX_HOME, else
// $XDG_DATA_HOME/kontorix (~/.local/share/kontorix).
QString resolveDataRoot(const QString& explicitRoot = {});

// Where the installed templates and charts lie: $KONTORIX_SHARE, else
// share/kontorix next to the program's bin directory.
QString resolveShareDir();

} // namespace kx
