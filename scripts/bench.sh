#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its figures (Google Benchmark).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KONTORIX_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh"
for b in "$build"/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
