#!/usr/bin/env bash
# screenshot.sh [FILE.png]: the whole X screen of the running test session
# (DISPLAY as wine-test.sh sets it) as a PNG, by default under
# build/screenshots/ with a time stamp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshots/screen-$(date +%H%M%S).png}
mkdir -p "$(dirname "$out")"
: "${DISPLAY:?screenshot.sh: no DISPLAY; run inside a test session}"
import -display "$DISPLAY" -window root "$out"
echo "$out"
