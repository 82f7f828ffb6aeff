#!/usr/bin/env bash
# With "Reply when user cancel" on, a call that identifies its caller gets
# its reply at the end; a later call whose records carry no identification
# at all is answered by nobody: no reply goes to the earlier caller again.
. "$(dirname "$0")/lib.sh" "$1"

script=$(cd "$(dirname "$0")/../fixtures" && pwd)/unidentified_second_call.call

reset_state
timeout 30 wine reg add "$settings_key" /v "Reply when user cancel" /t REG_DWORD \
  /d 1 /f >/dev/null 2>&1
start_program 240x320
drv click 1 >/dev/null
drv gone >/dev/null || fail "the screen is still shown after ACTIVATE"
expect "Reply when user cancel" 0x1 "$(reg_value "$settings_key" "Reply when user cancel")"

say "an identified call, then rings without identification (about 30 s)"
drv --timeout 60000 run "$(winpath "$emulator")" play "$(winpath "$script")" \
  >"$work/calls.log" 2>&1 || fail "the emulator could not play $script"
sed 's/^/  emulator: /' "$work/calls.log"
# Past the moment a delayed reply of the second call would have gone out.
sleep 6
expect "outbox records" 1 "$(outbox_lines)"
if [ "$(outbox_lines)" -ge 1 ]; then
  IFS=$'\t' read -r _ to _ text <"$outbox"
  expect "reply to" "+4917011111111" "$to"
  expect "reply text" "$default_text" "$text"
fi
finish
