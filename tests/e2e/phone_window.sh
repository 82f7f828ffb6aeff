#!/usr/bin/env bash
# The phone window, driven as a person drives it: a call of 3 rings that
# nobody answers brings the program's reply into its inbox; an answered call
# brings none; and a text with non-ASCII letters and an emoji arrives
# unchanged in the inbox and in the outbox. The window runs on the ordinary
# desktop, beside the program's virtual desktop.
. "$(dirname "$0")/lib.sh" "$1"

phone=$build/tools/phone_window.exe
number=+4917012345678
records=1040
inbox=1050

# The driver, working on the phone window in the driver's own desktop.
pw() { drv --desktop "" --window VantorelPhone "$@"; }

start_phone() {
  wine "$phone" >>"$work/wine.log" 2>&1 &
  own_pids+=($!)
  if ! wait_until 30 pw --timeout 1000 rect >/dev/null 2>&1; then
    fail "no phone window within 30 s (log: $work/wine.log)"
    finish
  fi
}

activate() {
  drv click 1 >/dev/null
  drv gone >/dev/null || fail "the screen is still shown after ACTIVATE"
  one_icon() { [ "$(tray_count)" == 1 ]; }
  wait_until 10 one_icon || fail "no tray icon after ACTIVATE"
}

row_count() { pw rows "$1" | grep -c . || true; }
ring_rows() { pw rows "$records" | grep -c $'\tring\t' || true; }

# Types the call into the window and presses Call, as a person would.
dial() {
  pw set-text 1001 "$number" && pw set-text 1002 3 && pw set-text 1003 1000 &&
    pw set-text 1004 "$1" || fail "cannot type the call"
  expect "Call enabled before the call" enabled "$(pw enabled 1010)"
  pw click 1010 >/dev/null || fail "cannot press Call"
}

# The inbox row N (from 1) as "TO<TAB>TEXT", without the tick column.
inbox_row() { pw rows "$inbox" | sed -n "${1}p" | cut -f2-; }

reset_state
start_program 240x320
activate
start_phone

say "a call of 3 rings 1 s apart that nobody answers; the caller gives up 7 s after the last"
dial 7000
has_reply() { [ "$(row_count "$inbox")" -ge 1 ]; }
wait_until 20 has_reply || true
expect "inbox rows" 1 "$(row_count "$inbox")"
expect "inbox reply" "$number"$'\t'"$default_text" "$(inbox_row 1)"
expect "outbox records" 1 "$(outbox_lines)"
call_over() { [ "$(pw enabled 1010)" == enabled ]; }
wait_until 10 call_over || fail "Call stays disabled after the call"
sent=$(pw rows "$records" | cut -f2 | tr '\n' ',')
expect "records sent" "caller identification $number,ring,ring,ring,end," "$sent"
expect "record sizes" "1576 bytes,32 bytes,32 bytes,32 bytes,0 bytes," \
  "$(pw rows "$records" | cut -f3 | tr '\n' ',')"

say "an answered call: Answer after the third ring, End call a second later"
before=$(row_count "$records")
dial 30000
three_rings() { [ "$(ring_rows)" -ge 6 ]; }
wait_until 20 three_rings || fail "the third ring did not go out"
expect "Answer enabled while ringing" enabled "$(pw enabled 1011)"
expect "End call disabled while ringing" disabled "$(pw enabled 1014)"
pw click 1011 >/dev/null || fail "cannot press Answer"
sleep 1
pw click 1014 >/dev/null || fail "cannot press End call"
# Past the moment a reply would have gone out after the last ring.
sleep 6
expect "records of the answered call" "ring,connect,end," \
  "$(pw rows "$records" | tail -n 3 | cut -f2 | tr '\n' ',')"
expect "records added" 6 $(($(row_count "$records") - before))
expect "inbox rows after the answered call" 1 "$(row_count "$inbox")"
expect "outbox records after the answered call" 1 "$(outbox_lines)"

say "a text with umlauts and an emoji as the program's message text"
stop_prefix
text="Grüße 😀"
start_program 240x320
drv set-text 1003 "$text" || fail "cannot set the message text"
activate
start_phone
dial 7000
wait_until 20 has_reply || true
expect "inbox reply" "$number"$'\t'"$text" "$(inbox_row 1)"
if [ "$(outbox_lines)" -ge 2 ]; then
  IFS=$'\t' read -r _ to size body < <(tail -n 1 "$outbox")
  expect "outbox text" "$text" "$body"
  # G r ü ß e blank and the emoji's two UTF-16 units.
  expect "outbox size" 16 "$size"
else
  fail "no second record in the outbox"
fi
finish
