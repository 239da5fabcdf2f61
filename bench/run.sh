#!/usr/bin/env bash
# Runs the benchmarks: the native ones, then those that drive the real shell
# under wine64 on Xvfb. Each prints its figures as ratios measured side by side.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh native && scripts/build.sh win64 || exit 1
for b in build/native/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
export VSHELL_DIST="$root/build/win64/dist" VSHELL_TOOLS="$root/build/win64/tools"
for b in build/win64/bench_*.exe; do
  [ -f "$b" ] || continue
  echo "== $(basename "$b" .exe) (wine64)"
  bash scripts/wine-test.sh "$b"
done
