#!/usr/bin/env bash
# While the contacts cannot be read, both tables are empty; leaving the main
# number rules screen with "Save and back" must not wipe the ticks saved
# before: "\Windows\cdbase.txt" stays byte for byte, the settings are saved.
. "$(dirname "$0")/lib.sh" "$1"

main_file=$prefix/drive_c/windows/cdbase.txt

reset_state
timeout 30 wine reg add 'HKCU\Software\Vantorel Stand-ins\Contacts' /v File \
  /t REG_SZ /d "$(winpath "$work/no-such-contacts.vcf")" /f >/dev/null 2>&1
timeout 30 wine reg add "$settings_key" /v "Reply mode" /t REG_DWORD \
  /d 1 /f >/dev/null 2>&1
printf 'Work;0301111222;+491701111111;\r\n' >"$work/ticks.txt"
cp "$work/ticks.txt" "$main_file"
start_program 240x320

drv click 3 >/dev/null
expect "main rules screen" "Send SMS Reply to:" "$(drv text 1027)"
expect "numbers" "" "$(drv rows 1010)"
expect "categories" "" "$(drv rows 1021)"
say "\"Any nr excl. selected below\", then Save and back with both lists empty"
drv click 1008 >/dev/null
drv click 1 >/dev/null
expect "back on the main screen" "Reply message text:" "$(drv text 1027)"
expect "Reply mode" 0x2 "$(reg_value "$settings_key" "Reply mode")"
if cmp -s "$work/ticks.txt" "$main_file"; then
  say "ok: cdbase.txt unchanged: $(visible_bytes <"$main_file")"
else
  fail "cdbase.txt changed: $( [ -f "$main_file" ] && visible_bytes <"$main_file" || echo absent)"
fi
finish
