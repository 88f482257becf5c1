#!/usr/bin/env bash
# Sets up, builds and runs every test through ctest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KONTORIX_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
