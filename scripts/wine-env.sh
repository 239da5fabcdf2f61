# Sourced: sets up a throwaway Wine session under $VSHELL_RUN (default build/wine-run).
#   - Xvfb on a free display when there is no usable DISPLAY (or VSHELL_XVFB=1)
#   - a 64-bit prefix of our own with the settings the notes in docs/ explain
# Call wine_session_end to stop only what this session started.
: "${VSHELL_RUN:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wine-run}"
mkdir -p "$VSHELL_RUN"
export WINEPREFIX="$VSHELL_RUN/pfx"
export HOME="$VSHELL_RUN/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
export WINE=/usr/lib/wine/wine64
# Debian keeps the server beside the loader, not on the PATH.
export WINESERVER=/usr/lib/wine/wineserver
VSHELL_XVFB_PID=""
mkdir -p "$HOME" "$XDG_DATA_HOME/Trash/files" "$XDG_DATA_HOME/Trash/info" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

wine_start_display() {
  if [ -z "${VSHELL_XVFB:-}" ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return; fi
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    VSHELL_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    # Two runs (other worktrees) may pick the same free number at once and
    # only one Xvfb gets it: go on only when the display's lock names ours.
    for i in $(seq 1 200); do
      kill -0 "$VSHELL_XVFB_PID" 2>/dev/null || break
      if xdpyinfo >/dev/null 2>&1; then
        [ "$(tr -dc 0-9 <"/tmp/.X$n-lock" 2>/dev/null)" = "$VSHELL_XVFB_PID" ] && return
        break
      fi
      sleep 0.05
    done
    kill "$VSHELL_XVFB_PID" 2>/dev/null || true
    wait "$VSHELL_XVFB_PID" 2>/dev/null || true
    VSHELL_XVFB_PID=""
  done
  echo "wine-env: could not start Xvfb" >&2; return 1
}

wine_prepare_prefix() {
  # A marker written last, so that a preparation cut short is done again.
  if [ ! -f "$WINEPREFIX/.vshell-ready" ]; then
    "$WINE" wineboot -i >/dev/null 2>&1 || true
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # A fresh prefix links Desktop, Documents ... to $HOME: make them real folders.
    local d
    for d in "$WINEPREFIX"/drive_c/users/*/*; do
      if [ -L "$d" ]; then rm -f "$d"; mkdir -p "$d"; fi
    done
    touch "$WINEPREFIX/.vshell-ready"
  fi
  "$WINESERVER" -p >/dev/null 2>&1 || true
}

wine_session_end() {
  # Ends every process of this prefix, and the server; waits for that.
  "$WINESERVER" -k >/dev/null 2>&1 || true
  timeout 30 "$WINESERVER" -w >/dev/null 2>&1 || true
  [ -n "$VSHELL_XVFB_PID" ] && kill "$VSHELL_XVFB_PID" 2>/dev/null || true
  VSHELL_XVFB_PID=""
}

# winepath -w for a Unix path, without starting a second wine process.
wine_path() { echo "Z:$(readlink -f "$1" | sed 's|/|\\|g')"; }
