#!/usr/bin/env bash
# A sender on the ordinary desktop reaches the program in its virtual
# desktop: the phone emulator, started with plain `wine` from the shell (so
# on the desktop "Default", where the program's windows cannot be seen),
# places a missed call and the program's reply lands in the outbox.
. "$(dirname "$0")/lib.sh" "$1"

number=+4917099887766

reset_state
start_program 240x320
drv click 1 >/dev/null
drv gone >/dev/null || fail "the screen is still shown after ACTIVATE"

# The emulator's desktop does not show the program's windows.
drv --desktop "" main >/dev/null 2>&1 && code=0 || code=$?
expect "main window seen from the desktop Default (1: not found)" 1 "$code"

say "missed call from the desktop Default: 3 rings 1 s apart, given up 7 s after the last"
timeout 60 wine "$emulator" call "$number" --rings 3 --interval 1000 \
  --reject-after 7000 --wait 10000 >"$work/call.log" 2>&1 && code=0 || code=$?
sed 's/^/  emulator: /; s/\r$//' "$work/call.log"
expect "emulator exit code" 0 "$code"

has_reply() { [ "$(outbox_lines)" -ge 1 ]; }
wait_until 10 has_reply || true
expect "outbox records" 1 "$(outbox_lines)"
if [ "$(outbox_lines)" -ge 1 ]; then
  IFS=$'\t' read -r _ to _ text <"$outbox"
  expect "reply to" "$number" "$to"
  expect "reply text" "$default_text" "$text"
fi
finish
