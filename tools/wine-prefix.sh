#!/usr/bin/env bash
# Makes PREFIX a fresh Wine prefix with the handset's fonts; every prefix of
# the project (the walkthrough's, the end-to-end tests', CTest's) comes from
# here. PREFIX/handset-fonts is written last: a prefix without it is
# incomplete or older than this script, and is made again.
#
# The screens' templates are laid out in Tahoma and the title is drawn in
# Courier New. Without Tahoma in the prefix Wine substitutes a wider face and
# every screen grows past the display's edge, so the Tahoma that fonts-wine
# installs goes into C:\windows\Fonts (Wine does not look in its own font
# folder here). Courier New gets the metric-compatible Liberation Mono from
# fonts-liberation2, by Wine's font replacements.
#
# The code page 1252 that the program and its tests need is not kept in a
# prefix by Wine: wine-locale.sh sets it for every program run in one,
# wineboot here included.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: wine-prefix.sh PREFIX" >&2; exit 2; }
export WINEPREFIX=$1
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
. "$(dirname "$0")/wine-locale.sh"

tahoma=(/usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf)
for font in "${tahoma[@]}"; do
  [ -f "$font" ] || { echo "wine-prefix.sh: $font is missing (fonts-wine)" >&2; exit 1; }
done
fc-list "Liberation Mono" | grep -q . ||
  { echo "wine-prefix.sh: no Liberation Mono (fonts-liberation2)" >&2; exit 1; }

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
timeout 120 wineboot -i >/dev/null 2>&1 || { echo "wine-prefix.sh: wineboot -i failed" >&2; exit 1; }
cp "${tahoma[@]}" "$WINEPREFIX/drive_c/windows/Fonts/"
timeout 30 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" \
  /t REG_SZ /d "Liberation Mono" /f >/dev/null 2>&1 ||
  { echo "wine-prefix.sh: cannot register Courier New" >&2; exit 1; }
# The registry reaches the prefix's files only when its server ends.
wineserver -w
touch "$WINEPREFIX/handset-fonts"
