#!/usr/bin/env bash
# The harness and the modem simulator under the real ModemManager: a call
# of three rings becomes a ringing call object that ends after `end`; a
# call answered at `connect` becomes active; SMS sent through ModemManager
# land in the outbox with exactly their text, and one the network refuses
# nowhere; a removed modem vanishes and another stays.
set -euo pipefail
. "$(dirname "$0")/mm_env.sh"

failures=0
say() { echo "[harness_test] $*"; }
check() { # WHAT EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then say "ok: $1"; else say "FAIL: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}

mm_start || exit 1
mm_add_modem || exit 1
modem=$MM_MODEM
say "modem $modem at $MM_MODEM_PATH"
check "the modem has the Voice interface" yes \
  "$(mmcli -m "$MM_MODEM_PATH" --voice-list-calls >/dev/null 2>&1 && echo yes || echo no)"

# A call of three rings that nobody answers.
mm_play_call_bg "$modem" "$(dirname "$0")/../fixtures/three_rings_unanswered.call"
call=""
first_call() { call=$(mm_call_paths "$modem" | head -n 1); [ -n "$call" ]; }
mm_wait_until 10 "a call object" first_call
check "the call rings in" ringing-in "$(mm_prop "$call" call.properties.state)"
check "the call's number" +4917012345678 "$(mm_prop "$call" call.properties.number)"
check "the call's direction" incoming "$(mm_prop "$call" call.properties.direction)"
mm_wait_call || { say "FAIL: the call script did not play"; failures=$((failures + 1)); }
terminated() { [ "$(mm_prop "$call" call.properties.state)" = terminated ]; }
mm_wait_until 5 "the call to end" terminated
check "the call ends at once after end" terminated "$(mm_prop "$call" call.properties.state)"

# A call the person answers: accepted through ModemManager at `connect`.
mm_play_call_bg "$modem" "$(dirname "$0")/answered_call.call"
first=$call
state_of_second() { # STATE: the call other than the first is in this state
  call=$(mm_call_paths "$modem" | grep -vxF "$first" || true)
  [ -n "$call" ] && [ "$(mm_prop "$call" call.properties.state)" = "$1" ]
}
mm_wait_until 10 "the second call to be answered" state_of_second active
check "the answered call is active" active "$(mm_prop "$call" call.properties.state)"
check "the answered call's number" +4930123456 "$(mm_prop "$call" call.properties.number)"
mm_wait_call || { say "FAIL: the answered call did not play"; failures=$((failures + 1)); }
mm_wait_until 5 "the answered call to end" state_of_second terminated
check "the answered call ends" terminated "$(mm_prop "$call" call.properties.state)"

# SMS through ModemManager, each as one outbox record.
send_sms() { # NUMBER TEXT: creates and sends one SMS
  local created sms
  created=$(mmcli -m "$MM_MODEM_PATH" --messaging-create-sms="number=$1,text='$2'") ||
    { say "FAIL: creating the SMS \"$2\""; failures=$((failures + 1)); return; }
  sms=$(grep -o '/org/freedesktop/ModemManager1/SMS/[0-9]*' <<<"$created")
  mmcli -s "$sms" --send >/dev/null ||
    { say "FAIL: sending the SMS \"$2\""; failures=$((failures + 1)); return; }
  check "SMS \"$2\" reads sent" sent "$(mm_prop "$sms" sms.properties.state)"
}
record() { mm_wait_outbox "$1" 5 && sed -n "$1p" "$(mm_outbox)" | cut -f 2-; }
tab=$'\t'

send_sms +4917012345678 "Bin gleich zurueck"
check "a GSM 7-bit SMS in the outbox" "+4917012345678${tab}36${tab}Bin gleich zurueck" "$(record 1)"

send_sms +4917012345678 "Grüße 😀"
check "a UCS-2 SMS in the outbox" "+4917012345678${tab}16${tab}Grüße 😀" "$(record 2)"

long=""
for i in $(seq 20); do long+="Part of a long text $i. "; done
long=${long% }
send_sms 0301234567 "$long"
check "a long SMS reassembled from its parts" "0301234567${tab}$((2 * ${#long}))${tab}$long" "$(record 3)"
check "one record per SMS" 3 "$(mm_outbox_count)"

# The network refuses: ModemManager's send fails and the outbox stays.
mm_sim "$modem" sms-refuse on
created=$(mmcli -m "$MM_MODEM_PATH" --messaging-create-sms="number=+4917012345678,text='refused'")
sms=$(grep -o '/org/freedesktop/ModemManager1/SMS/[0-9]*' <<<"$created")
check "a refused SMS fails to send" failed \
  "$(mmcli -s "$sms" --send >/dev/null 2>&1 && echo sent || echo failed)"
check "a refused SMS stays out of the outbox" 3 "$(mm_outbox_count)"
mm_sim "$modem" sms-refuse off

# A second modem beside the first; then the first is unplugged and leaves
# ModemManager, the second stays.
path=$MM_MODEM_PATH
mm_add_modem
check "a second modem has a path of its own" yes \
  "$([ "$MM_MODEM_PATH" != "$path" ] && echo yes || echo no)"
if mm_remove_modem "$modem"; then
  listed=$(mmcli -L)
  check "the removed modem is gone from mmcli -L" gone \
    "$([[ $listed == *"$path "* ]] && echo listed || echo gone)"
  check "the other modem stays" listed \
    "$([[ $listed == *"$MM_MODEM_PATH "* ]] && echo listed || echo gone)"
else
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then say "$failures check(s) failed"; exit 1; fi
say "all checks passed"
