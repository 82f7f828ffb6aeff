#!/usr/bin/env bash
# The program's main job under Wine, in a 240x320 virtual desktop with the
# sample contacts.
#
# Without a display (DISPLAY unset) it walks through a session on its own
# Xvfb: a screenshot of each of the four screens (build/run/screen-107.png
# to screen-110.png, the rules screens with the category Family ticked and
# left again under "Any numbers"), ACTIVATE, a missed call placed from the
# phone window (a number typed, Call pressed), the SMS reply in the window's
# inbox and in the outbox, a picture of the handset beside the phone window
# (handset-and-phone.png), and Quit through a second start. With a display
# it opens the program and the phone window side by side for a person and
# says what to press.
#
# --screenshots DIR: the same walkthrough, with the pictures going into DIR:
# the four screens at 240x320, the main screen at 320x240 and 240x240 as
# well (screen-107-320x240.png, screen-107-240x240.png), and the handset
# beside the phone window.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

shot_only=""
if [ "${1:-}" == "--screenshots" ]; then shot_only=$(realpath -m "$2"); fi

say() { echo "== $*"; }

say "setting up the machine"
bash tools/setup.sh
say "building the Windows program, the phone window and emulator, the screen driver"
cmake --preset windows >/dev/null
cmake --build --preset windows --target vantorel phone_window phone_emulator screen_driver

build=$root/build/windows
run=$root/build/run
export WINEPREFIX=$run/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
. tools/wine-locale.sh
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
program=$(winpath "$build/vantorel.exe")
emulator=$(winpath "$build/tools/phone_emulator.exe")
phone=$build/tools/phone_window.exe
driver=$build/tests/e2e/screen_driver.exe
outbox=$run/outbox.txt
mkdir -p "$run"

# The driver sees the program's windows only inside its desktop.
drv() { timeout 60 wine "$driver" "$@"; }
# The phone window is on the ordinary desktop (the radio channel reaches the
# program from any desktop); the driver works on it there.
pw() { drv --desktop "" --window VantorelPhone "$@"; }

# Opens the phone window to the right of the 240x320 desktop. It opens
# before the program's virtual desktop: a process that starts while one runs
# takes the virtual desktop's size for the screen's and draws nothing
# outside it.
start_phone() {
  say "opening the phone window"
  wine "$phone" --at 240 0 >>"$run/wine.log" 2>&1 &
  for _ in $(seq 150); do
    pw --timeout 1000 rect >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "the phone window did not show within 30 s (see $run/wine.log)" >&2
  exit 1
}

start_program() {
  local size=${1:-240x320}
  say "starting the program in a $size virtual desktop"
  wine explorer "/desktop=vantorel,$size" "$program" >>"$run/wine.log" 2>&1 &
  for _ in $(seq 150); do
    drv --timeout 1000 rect >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "the main screen did not show within 30 s (see $run/wine.log)" >&2
  exit 1
}

boot_prefix() {
  say "making the Wine prefix $WINEPREFIX with the handset's fonts"
  bash tools/wine-prefix.sh "$WINEPREFIX"
  wine reg add 'HKCU\Software\Vantorel Stand-ins\SMS' /v Outbox /t REG_SZ \
    /d "$(winpath "$outbox")" /f >/dev/null 2>&1
  rm -f "$outbox"
}

if [ -n "${DISPLAY:-}" ] && [ -z "$shot_only" ]; then
  [ -f "$WINEPREFIX/handset-fonts" ] || boot_prefix
  # What an earlier run left open goes first: the phone window has to open
  # before the program's virtual desktop.
  wineserver -k 2>/dev/null || true
  start_phone
  start_program
  cat <<EOF
== the program runs on $DISPLAY; its settings stay in $WINEPREFIX

On the left is the handset's screen, on the right the phone window.

 1. On the handset's screen press ACTIVATE. The screen goes; the program
    now watches calls from the tray.
 2. In the phone window press Call: +4917012345678 rings 3 times, 1 s
    apart, and nobody answers.
 3. About 5 s after the last ring the program's SMS shows in the window's
    Inbox (the records the call sent are listed above it).

Press Answer while it rings, and then End call, for an answered call: no
SMS. Reject hangs up at once; Leave ringing stops the rings without an end.
Play replays a call script (tests/fixtures/*.call). docs/phone-window.md
has the rest; the outbox is $outbox. The command-line emulator places the
same calls from a shell, for scripts (docs/phone-emulator.md):
  WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all wine '$emulator' \\
      call +4917012345678 --rings 3 --interval 1000 --reject-after 8000

To change the text: start the program again, edit it, press ACTIVATE:
  WINEPREFIX='$WINEPREFIX' wine explorer /desktop=vantorel,240x320 '$program'
To end the program: start it again and press Quit, or
  WINEPREFIX='$WINEPREFIX' wineserver -k
EOF
  exit 0
fi

xvfb_pid=""
cleanup() {
  WINEPREFIX=$run/prefix wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
}
trap cleanup EXIT

n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
say "starting Xvfb on :$n"
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done

boot_prefix

# The virtual desktop sits at the top left of the X screen. A screen that
# has not painted yet is black, so look again until it is not; a screen
# opened over another gets a moment to paint first.
shots=${shot_only:-$run}
mkdir -p "$shots"
shoot() {
  local shot=$shots/screen-$1.png size=${3:-240x320}
  for _ in $(seq 20); do
    sleep 0.5
    import -window root -crop "$size+0+0" +repage "$shot"
    [ "$(convert "$shot" -format '%[fx:maxima]' info:)" != 0 ] && break
  done
  say "screenshot of screen $1 ($2): $shot"
}

# The main screen on the wide and the short display too, each from a first
# start; a desktop keeps its size, so the prefix's server ends in between.
if [ -n "$shot_only" ]; then
  for size in 320x240 240x240; do
    start_program "$size"
    shoot "107-$size" "main settings at $size" "$size"
    wineserver -k
  done
fi
start_phone
start_program

# Each screen is opened from the one before, as a person would; the rules
# screens go back to "Any numbers" before "Save and back", so the session
# below still answers every caller.
shoot 107 "main settings"
drv click 3 >/dev/null
drv click 1007 >/dev/null
drv tick 1021 0 >/dev/null
shoot 108 "main number rules"
drv click 1005 >/dev/null
drv click 1 >/dev/null
drv click 4 >/dev/null
shoot 109 "second reply"
drv click 3 >/dev/null
shoot 110 "second number rules"
drv click 1 >/dev/null
drv click 1023 >/dev/null

say "main screen: $(drv text 1027) \"$(drv text 1003)\"; $(drv text 1015); $(drv text 1026)"
say "pressing ACTIVATE"
drv click 1 >/dev/null
tips=""
for _ in $(seq 50); do
  tips=$(drv tray 2>/dev/null || true)
  [ -n "$tips" ] && break
  sleep 0.2
done
say "tray icons: ${tips:-none}"
say "main window: $(drv main)"
say "Activate = $(wine reg query 'HKLM\SOFTWARE\Zerv\QRL' /v Activate 2>/dev/null |
                tr -d '\r' | awk '/Activate/ { print $3 }')"

say "in the phone window: typing +4917012345678, 3 rings 1 s apart, gives up 8 s after the last; pressing Call"
pw set-text 1001 +4917012345678 >/dev/null
pw set-text 1002 3 >/dev/null
pw set-text 1003 1000 >/dev/null
pw set-text 1004 8000 >/dev/null
pw click 1010 >/dev/null
inbox=""
for _ in $(seq 100); do
  inbox=$(pw rows 1050 2>/dev/null | sed "s/^\[.\] //" || true)
  [ -n "$inbox" ] && break
  sleep 0.2
done
say "records sent, as the phone window lists them (time, record, size):"
pw rows 1040 | sed "s/^\[.\] /   /"
if [ -n "$inbox" ]; then
  say "the phone window's inbox (time, to, text):"
  sed 's/^/   /' <<<"$inbox"
  say "the outbox record ($outbox):"
  sed 's/^/   /' "$outbox"
else
  say "no SMS in the phone window's inbox (outbox: $outbox)"
fi
call_over() { [ "$(pw enabled 1010 2>/dev/null)" == enabled ]; }
for _ in $(seq 100); do call_over && break; sleep 0.2; done
say "phone window: $(pw text 1020)"

say "second start, pressing Quit there"
first=$(drv main | awk '{ print $NF }')
drv --timeout 30000 wait-exit "$first" >"$run/first.exit" 2>&1 &
watcher=$!
drv --timeout 30000 run "$program" &
second=$!
drv --timeout 20000 rect >/dev/null
# The handset's screen from the second start beside the phone window with
# the reply in its inbox. Under Xvfb the desktop sits at the top left and
# the phone window where --at put it.
picture=$shots/handset-and-phone.png
for _ in $(seq 20); do
  sleep 0.5
  import -window root -crop 800x640+0+0 +repage "$picture"
  [ "$(convert "$picture" -crop 240x320+0+0 -format '%[fx:maxima]' info:)" != 0 ] && break
done
say "picture of the handset beside the phone window: $picture"
drv click 1023 >/dev/null
wait "$second" && say "the second start ended (exit code 0)" ||
  say "the second start ended with exit code $?"
wait "$watcher" || true
say "the running instance: $(cat "$run/first.exit")"
say "Activate = $(wine reg query 'HKLM\SOFTWARE\Zerv\QRL' /v Activate 2>/dev/null |
                tr -d '\r' | awk '/Activate/ { print $3 }')"
say "done"
