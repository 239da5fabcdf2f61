#!/usr/bin/env bash
# make-help.sh OUT.chm: compiles the help pages of data/help into one HTML help
# file with chmcmd, a topic per line of data/help/topics.txt. Fails when a form
# in the sources names a help context that has no topic.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$here/.." && pwd)
out=$1
help="$here/help"
topics=$(grep -vE '^\s*(#|$)' "$help/topics.txt")

missing=0
for ctx in $(grep -rhoE 'HelpContext = [0-9]+' --include='*.cpp' --include='*.h' \
               "$root"/{ui,startup,taskbar,tray,startpanel,desktop,filemanager,docking,plugins,settings,shellintegration,auxwindows} 2>/dev/null |
             grep -oE '[0-9]+$' | sort -un); do
  if ! awk -v c="$ctx" '$1 == c { found = 1 } END { exit !found }' <<<"$topics"; then
    echo "make-help.sh: help context $ctx has no topic in data/help/topics.txt" >&2; missing=1
  fi
done
((missing == 0)) || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$help"/*.html "$help"/*.css "$work/"
{
  echo '<!DOCTYPE html><html><body><ul>'
  while read -r ctx page title; do
    [ -f "$help/$page" ] || { echo "make-help.sh: $page is missing" >&2; exit 1; }
    echo "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"$title\"><param name=\"Local\" value=\"$page\"></object>"
  done <<<"$topics"
  echo '</ul></body></html>'
} >"$work/v_shell.hhc"
{
  printf '[OPTIONS]\r\nCompiled file=v_shell.chm\r\nContents file=v_shell.hhc\r\nDefault topic=index.html\r\n'
  printf 'Title=Velmora Shell help\r\nLanguage=0x409 English (United States)\r\n\r\n[FILES]\r\n'
  for f in "$work"/*.html "$work"/*.css; do printf '%s\r\n' "$(basename "$f")"; done
} >"$work/v_shell.hhp"
log="$work/chmcmd.log"
if ! (cd "$work" && chmcmd --no-html-scan v_shell.hhp) >"$log" 2>&1 || [ ! -s "$work/v_shell.chm" ]; then
  cat "$log" >&2; echo "make-help.sh: chmcmd failed" >&2; exit 1
fi
mkdir -p "$(dirname "$out")"
mv -f "$work/v_shell.chm" "$out"
