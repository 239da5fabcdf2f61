#!/usr/bin/env bash
# make-data.sh DIST: lays out the data folder beside the executables. Icons and
# the wallpaper are drawn and the help file compiled here; skins and languages
# are copied.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$1
mkdir -p "$dist"/{Links/Desktop/En,Links/Groups,Icons/System,Languages,Skins,Plugins,wallpaper,help}
# The help file every time: its check reads the forms' sources, not only data/.
rm -f "$dist"/help/*.html
bash "$here/tools/make-help.sh" "$dist/help/v_shell.chm"
stamp="$dist/.data-stamp"
newest=$(find "$here" -type f -newer "$stamp" 2>/dev/null | head -n 1 || true)
if [ -f "$stamp" ] && [ -z "$newest" ]; then exit 0; fi

python3 "$here/tools/make_icons.py" "$dist/Icons/System"
# The program's own icon is not one of the fixed entries.
mv -f "$dist/Icons/System/v_shell.ico" "$dist/Icons/v_shell.ico"
cp -f "$here"/Skins/*.skn "$dist/Skins/"
cp -f "$here"/Languages/*.lng "$dist/Languages/"
if [ ! -f "$dist/wallpaper/wallpaper.jpg" ] || [ "$here/tools/make-wallpaper.sh" -nt "$dist/wallpaper/wallpaper.jpg" ]; then
  bash "$here/tools/make-wallpaper.sh" "$dist/wallpaper/wallpaper.jpg"
fi
touch "$stamp"
