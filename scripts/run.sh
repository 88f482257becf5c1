#!/usr/bin/env bash
# Sets up, builds and starts the desktop program on the default data root
# ($KONTORIX_HOME, else ~/.local/share/kontorix); extra arguments go to kontorix.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
exec "${KONTORIX_BUILD_DIR:-$here/build}/bin/kontorix" "$@"
