#!/usr/bin/env bash
# Makes the README's pictures of the settings app: each page on a 360x720
# phone screen (docs/app-main.png, app-rules-main.png, app-second.png,
# app-rules-second.png, app-replies.png) and the main page on a wide screen
# (docs/app-main-wide.png, 1024x640). The app runs in the private session
# of its end-to-end test (tests/app/app_env.sh) with the sample contacts
# and a few replies in its log, and is driven by the test's driver; each
# picture is the whole screen, which the window fills.
# Usage: tools/app-screenshots.sh [OUTPUT-FOLDER]  (default docs)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-docs}" && cd "${1:-docs}" && pwd)

export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
cmake --preset native >/dev/null
cmake --build --preset native --target vantorel-settings vantoreld
app=$PWD/build/native/app/vantorel-settings
daemon=$PWD/build/native/daemon/vantoreld

. tests/app/app_env.sh
trap app_env_stop EXIT
drv() { /usr/bin/python3 tests/app/app_driver.py "$@"; }

# A fresh session of that size with the app in it, its window filling the
# screen.
open_app() { # WIDTHxHEIGHT
  app_env_stop
  app_env_start "$1"
  "$daemon" set Contacts "$PWD/resources/contacts.vcf" >/dev/null
  local main="Sorry, I am driving. I will call you back soon."
  local second="Auto-reply: Forgive me please, I didn't answered your call. I will call back you, asap."
  "$daemon" set "Message text" "$main" >/dev/null
  local log=$XDG_STATE_HOME/vantorel/replies.log tab=$'\t'
  mkdir -p "${log%/*}"
  cat >"$log" <<LOG
2026-12-12 18:02:11${tab}0171 5533 210${tab}Becker Anna${tab}main${tab}sent${tab}${tab}$main
2026-12-13 08:15:40${tab}+48 601 234 567${tab}Kowalski Marek${tab}second${tab}sent${tab}${tab}$second
2026-12-13 09:47:03${tab}0160 9988 776${tab}Hoffmann Clara${tab}main${tab}failed${tab}no modem${tab}$main
2026-12-13 11:04:05${tab}+4930 1234 5678${tab}${tab}main${tab}sent${tab}${tab}$main
LOG
  # Leaks inside GTK at exit are not the app's.
  app_start env ASAN_OPTIONS=detect_leaks=0 "$app"
  drv --timeout 30 find button ACTIVATE
  drv fill "${1%x*}" "${1#*x}"
}

# Waits until the page that was left is gone, so no slide is half done.
snap() { # NAME CONTROL-OF-THE-PAGE-LEFT...
  local name=$1
  shift
  [ $# -eq 0 ] || drv gone "$@"
  import -window root "$out/$name.png"
  echo "made $out/$name.png"
}

open_app 360x720
snap app-main

drv click button "Set number rules"
drv click check "Only selected below"
drv set check Family on
snap app-rules-main button ACTIVATE
drv click button "Save and back"

drv click button "Activate Second Message"
drv find text "Second Reply message text:"
snap app-second button "Activate Second Message"

drv click button "Set number rules"
drv click check "Only selected below"
drv set check Friends on
snap app-rules-second button Cancel
drv click button "Save and back"
drv click button Cancel

drv click button "Recent replies"
drv find button Back
snap app-replies button ACTIVATE

open_app 1024x640
snap app-main-wide
