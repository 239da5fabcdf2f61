#!/usr/bin/env bash
# build.sh CONFIG [targets...]: configure once and build one of the configurations.
#   native      portable core, unit tests, benchmarks
#   asan        the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz        libFuzzer targets (clang)
#   win64       deliverables, dist folder, Windows-side tests (runs under wine64)
#   win32       i686 build of the deliverables (compile only here)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=$1; shift
dir="$root/build/$config"
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
case "$config" in
  native) ;;
  asan) args+=(-DVSHELL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
  fuzz) args+=(-DVSHELL_FUZZ=ON -DVSHELL_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  win64) args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake") ;;
  win32) args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DVSHELL_TESTS=OFF) ;;
  *) echo "build.sh: unknown configuration $config" >&2; exit 2 ;;
esac
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" "${args[@]}" >/dev/null
fi
log="$dir/build.log"
if ! cmake --build "$dir" ${1:+--target "$@"} >"$log" 2>&1; then
  grep -vE '^\[[0-9]+/[0-9]+\] ' "$log" | tail -n 80
  echo "build.sh: $config build failed (full log: $log)" >&2
  exit 1
fi
grep -E 'warning:' "$log" | sort -u | head -n 40 || true
