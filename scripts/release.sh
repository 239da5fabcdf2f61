#!/usr/bin/env bash
# release.sh [win64|win32]: builds the distribution and packs it: the zip of
# the dist folder and the installer, in build/CONFIG/release/. The debug
# information of the shipped binaries stays in build/CONFIG/debug/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-win64}
case "$config" in win64 | win32) ;; *) echo "release.sh: win64 or win32" >&2; exit 2 ;; esac
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$config" release
for f in "$root/build/$config/release/"*; do echo "release.sh: $f"; done
