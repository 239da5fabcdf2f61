#!/usr/bin/env bash
# make-release.sh DIST OUTDIR ARCH: packs the dist folder into
# OUTDIR/velmora-shell-ARCH.zip (one folder "Velmora Shell") and builds the
# installer OUTDIR/velmora-shell-ARCH-setup.exe with makensis. Called by the
# build's "release" target; scripts/release.sh is the command for people.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "$1" && pwd)
out=$2
arch=$3
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What ships: every file of dist but the build's own markers.
mapfile -t files < <(cd "$dist" && find . -type f ! -name '.*' | sed 's|^\./||' | LC_ALL=C sort)
mapfile -t dirs < <(cd "$dist" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort -r)

# The zip: one folder, as a user unpacks it.
mkdir -p "$work/zip"
ln -s "$dist" "$work/zip/Velmora Shell"
rm -f "$out/velmora-shell-$arch.zip"
# Empty folders too: the shell expects its data folders to be there.
(cd "$work/zip" && printf 'Velmora Shell/%s\n' "${dirs[@]}" "${files[@]}" | zip -q -X "$out/velmora-shell-$arch.zip" -@)

# The installer's lists: NSIS wants backslashes below $INSTDIR.
win() { sed 's|/|\\|g' <<<"$1"; }
{
  for d in "${dirs[@]}"; do echo "CreateDirectory \"\$INSTDIR\\$(win "$d")\""; done
  last="-"
  for f in "${files[@]}"; do
    d=$(dirname "$f"); [ "$d" = . ] && d=""
    [ "$d" = "$last" ] || echo "SetOutPath \"\$INSTDIR${d:+\\$(win "$d")}\""
    last=$d
    echo "File \"$dist/$f\""
  done
} >"$work/files.nsh"
# The hook library stays loaded in programs that ran while the shell's hooks
# were set, until they end: such files go at the next restart.
for f in "${files[@]}"; do echo "Delete /REBOOTOK \"\$INSTDIR\\$(win "$f")\""; done >"$work/unfiles.nsh"
for d in "${dirs[@]}"; do echo "RMDir \"\$INSTDIR\\$(win "$d")\""; done >"$work/undirs.nsh"

makensis -V2 -DARCH="$arch" -DOUTFILE="$out/velmora-shell-$arch-setup.exe" -DFILES="$work/files.nsh" \
  -DUNFILES="$work/unfiles.nsh" -DUNDIRS="$work/undirs.nsh" "$root/scripts/installer.nsi" >"$work/makensis.log" 2>&1 ||
  { cat "$work/makensis.log" >&2; echo "make-release.sh: makensis failed" >&2; exit 1; }
