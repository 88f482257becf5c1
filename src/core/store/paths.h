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

// The one spelling of a path that every process agrees on: absolute, clean,
// symbolic links resolved. A part that does not exist yet is appended as
// written to the resolved part that does.
QString canonicalPath(const QString& path);

// Whether path lies in dir or is dir itself, both compared canonically.
bool isInside(const QString& path, const QString& dir);

// A path as the data root stores it: relative to P when it lies under P,
// else absolute. The reverse, storedPathToAbsolute, resolves a relative path
// against P and leaves an absolute one as it is.
QString storedPathUnder(const QString& path, const QString& programDir);
QString storedPathToAbsolute(const QString& stored, const QString& programDir);

} // namespace kx
