#!/usr/bin/env bash
# make-data.sh DIST: lays out the data folder beside the executables. Icons and
# the wallpaper are drawn here; skins, languages and help are copied.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$1
mkdir -p "$dist"/{Links/Desktop/En,Links/Groups,Icons/System,Languages,Skins,Plugins,wallpaper,help}
stamp="$dist/.data-stamp"
newest=$(find "$here" -type f -newer "$stamp" 2>/dev/null | head -n 1 || true)
if [ -f "$stamp" ] && [ -z "$newest" ]; then exit 0; fi

python3 "$here/tools/make_icons.py" "$dist/Icons/System"
# The program's own icon is not one of the fixed entries.
mv -f "$dist/Icons/System/v_shell.ico" "$dist/Icons/v_shell.ico"
cp -f "$here"/Skins/*.skn "$dist/Skins/"
cp -f "$here"/Languages/*.lng "$dist/Languages/"
cp -f "$here"/help/* "$dist/help/"
if [ ! -f "$dist/wallpaper/wallpaper.jpg" ] || [ "$here/tools/make-wallpaper.sh" -nt "$dist/wallpaper/wallpaper.jpg" ]; then
  bash "$here/tools/make-wallpaper.sh" "$dist/wallpaper/wallpaper.jpg"
fi
touch "$stamp"
