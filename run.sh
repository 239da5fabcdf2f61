#!/usr/bin/env bash
# Builds everything and starts v_shell.exe under 64-bit Wine. With a usable
# X display it runs there; without one it starts Xvfb, runs the shell for a
# few seconds, takes a screenshot and says where it is.
#   ./run.sh [--debug] [--keep]    --debug passes "/debug"; --keep stays running on Xvfb until Ctrl+C
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
args=(); keep=0
for a in "$@"; do
  case "$a" in --debug) args+=(/debug) ;; --keep) keep=1 ;; *) echo "run.sh: unknown option $a" >&2; exit 2 ;; esac
done
scripts/setup.sh
scripts/build.sh win64 v_shell shellback trapline dist

export VSHELL_RUN="$root/build/run"
source scripts/wine-env.sh
had_display=0
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then had_display=1; fi
wine_start_display
trap wine_session_end EXIT
wine_prepare_prefix

# The shell writes its INI and log beside itself: run a copy of dist.
app="$VSHELL_RUN/app"
mkdir -p "$app"
cp -a build/win64/dist/. "$app/"
echo "run.sh: starting v_shell.exe on $DISPLAY (files in $app)"
"$WINE" "$app/v_shell.exe" "${args[@]}" &
shell_pid=$!

if ((had_display)); then
  wait "$shell_pid" || true
  exit 0
fi

for i in $(seq 1 100); do
  xdotool search --name '^TaskBar$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2 # let the first clock ticks paint
shot="$root/build/screenshots/run.png"
mkdir -p "$(dirname "$shot")"
import -display "$DISPLAY" -window root "$shot"
echo "run.sh: screenshot of the running shell: $shot"
echo "run.sh: log: $app/v_shell.log"
if ((keep)); then
  echo "run.sh: shell running on $DISPLAY; Ctrl+C ends it"
  wait "$shell_pid" || true
fi
