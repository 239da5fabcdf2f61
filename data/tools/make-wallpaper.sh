#!/usr/bin/env bash
# make-wallpaper.sh OUT.jpg: a calm blue gradient with soft light arcs.
set -euo pipefail
out=$1
convert -size 1024x768 gradient:'#2c5a86'-'#0f2740' \
  \( -size 1024x768 xc:none -fill 'rgba(255,255,255,0.06)' -draw 'circle 820,900 820,260' \
     -fill 'rgba(255,255,255,0.05)' -draw 'circle 150,-200 150,420' \
     -fill 'rgba(190,230,120,0.10)' -draw 'circle 700,1100 700,520' \) -composite \
  -quality 90 "$out"
