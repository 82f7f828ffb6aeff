#!/usr/bin/env bash
# The harness and the modem simulator under the real ModemManager: a call
# of three rings becomes a ringing call object that ends after `end`; SMS
# sent through ModemManager land in the outbox with exactly their text; a
# removed modem vanishes.
set -uo pipefail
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
record() { tail -n 1 "$(mm_outbox)" | cut -f 2-; }
tab=$'\t'

send_sms +4917012345678 "Bin gleich zurueck"
check "a GSM 7-bit SMS in the outbox" "+4917012345678${tab}36${tab}Bin gleich zurueck" "$(record)"

send_sms +4917012345678 "Grüße 😀"
check "a UCS-2 SMS in the outbox" "+4917012345678${tab}16${tab}Grüße 😀" "$(record)"

long=""
for i in $(seq 20); do long+="Part of a long text $i. "; done
long=${long% }
send_sms 0301234567 "$long"
check "a long SMS reassembled from its parts" "0301234567${tab}$((2 * ${#long}))${tab}$long" "$(record)"
check "one record per SMS" 3 "$(wc -l <"$(mm_outbox)")"

# Unplugged: the modem leaves ModemManager.
path=$MM_MODEM_PATH
if mm_remove_modem "$modem"; then
  check "the removed modem is gone from mmcli -L" gone \
    "$(mmcli -L | grep -qF "$path " && echo listed || echo gone)"
else
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then say "$failures check(s) failed"; exit 1; fi
say "all checks passed"
