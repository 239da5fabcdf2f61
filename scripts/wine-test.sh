#!/usr/bin/env bash
# wine-test.sh TEST.exe [args]: runs one Windows-side integration test binary
# under wine64 in the shared test prefix, on Xvfb. Used by CTest.
# A test that hangs is stopped after VSHELL_TEST_TIMEOUT seconds (default 540,
# below CTest's 600), so the session is always ended here and no Xvfb or
# wineserver outlives the run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VSHELL_RUN="${VSHELL_RUN:-$root/build/wine-run}"
export VSHELL_XVFB="${VSHELL_XVFB-1}"
source "$root/scripts/wine-env.sh"
trap 'wine_session_end; exit 130' INT TERM
wine_start_display || exit 1
wine_prepare_prefix
export VSHELL_DIST_W="$(wine_path "$VSHELL_DIST")" VSHELL_TOOLS_W="$(wine_path "$VSHELL_TOOLS")"
export VSHELL_SHOTS="$root/build/screenshots" VSHELL_SHOTS_W
mkdir -p "$VSHELL_SHOTS"; VSHELL_SHOTS_W="$(wine_path "$VSHELL_SHOTS")"
export WINEDEBUG=${VSHELL_WINEDEBUG:--all}
timeout --kill-after=10 "${VSHELL_TEST_TIMEOUT:-540}" "$WINE" "$@"
rc=$?
((rc == 124)) && echo "wine-test.sh: $(basename "$1") stopped after ${VSHELL_TEST_TIMEOUT:-540} s" >&2
wine_session_end
exit $rc
