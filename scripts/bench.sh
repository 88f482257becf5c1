#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its figures (Google Benchmark).
# A program that fails does not stop the others: the failed ones are named at
# the end and the script then exits with 1. Arguments go to every program.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KONTORIX_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh" || exit 1
failed=()
ran=0
for b in "$build"/bin/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  ran=$((ran + 1))
  "$b" "$@"
  rc=$?
  if ((rc != 0)); then
    echo "!! $(basename "$b") failed (exit $rc)"
    failed+=("$(basename "$b")")
  fi
done
if ((ran == 0)); then
  echo "no benchmark programs in $build/bin" >&2
  exit 1
fi
if ((${#failed[@]} > 0)); then
  echo "failed: ${failed[*]} (${#failed[@]} of $ran)" >&2
  exit 1
fi
echo "all $ran benchmark programs ran"
