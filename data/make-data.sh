#!/usr/bin/env bash
# make-data.sh DIST: lays out the data folder beside the executables.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$1
mkdir -p "$dist"/{Links/Desktop/En,Links/Groups,Icons/System,Languages,Skins,Plugins,wallpaper,help}
