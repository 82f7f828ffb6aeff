#!/usr/bin/env bash
# vantoreld run under a real ModemManager with simulated modems
# (tests/modem/mm_env.sh): the replies the simulator decodes from the PDUs
# ModemManager submits. One case per run:
#   unanswered   the daemon starts before any modem; the modem that appears
#                is taken up; three rings nobody answers get one SMS
#   answered     a call answered through ModemManager gets none; with
#                "Activate" 0 the daemon does not start, and setting it to
#                0 while the daemon runs ends it
#   unicode      "Grüße 😀" arrives unchanged
#   number_rule  "Only selected below" with one ticked number: the delayed
#                reply goes to that caller and not to another
#   modem_gone   a modem that goes away in the middle of a call ends it
#                without harm, and a new modem is taken up
#   sms_refused  a send the network refuses is logged, and the daemon goes
#                on to answer the next call
#   two_modems   a call on the second of two modems is answered, with the
#                text changed while the daemon runs
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../modem/mm_env.sh"
: "${VANTORELD:?set VANTORELD to the vantoreld executable}"
case_name=${1:?which case}

failures=0
say() { echo "[daemon_e2e $case_name] $*"; }
check() { # WHAT EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    say "ok: $1"
  else
    say "FAIL: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}
tab=$'\t'

daemon_pid=""
daemon_log=""
daemon_status=""
stop_daemon() { # sets daemon_status
  [ -n "$daemon_pid" ] || return 0
  kill -TERM "$daemon_pid" 2>/dev/null
  wait "$daemon_pid"
  daemon_status=$?
  daemon_pid=""
}
finish() {
  local status=$?
  stop_daemon
  (exit "$status")
  mm_stop
}

mm_start || exit 1
trap finish EXIT

export XDG_CONFIG_HOME=$MM_DIR/config
mkdir -p "$XDG_CONFIG_HOME/vantorel"
cp "$here/contacts.vcf" "$XDG_CONFIG_HOME/vantorel/contacts.vcf"
set_value() { "$VANTORELD" set "$1" "$2" >/dev/null || { say "FAIL: set $1 $2"; exit 1; }; }
set_value "Activate" 1
set_value "Rings number" 2
set_value "Reply when user cancel" 1
set_value "Message text" "Call you back"

start_daemon() { # RING-INTERVAL-MS
  daemon_log=$MM_DIR/vantoreld.log
  # Made here, not by the background job's redirection: a grep of a log
  # that is not there yet gives up, and the waits below end at once.
  : >>"$daemon_log"
  VANTOREL_RING_INTERVAL_MS=$1 "$VANTORELD" run >>"$daemon_log" 2>&1 &
  daemon_pid=$!
}
logged() { grep -qF "$1" "$daemon_log"; }
watching() {
  local path=$1
  watching_path() { grep -qx ".*watching calls on $path" "$daemon_log"; }
  mm_wait_until 20 "the daemon to watch $path" watching_path
}
records() { [ -f "$(mm_outbox)" ] && cut -f 2- "$(mm_outbox)"; }
record_count() { records | wc -l; }
# Waits for N records, then a little longer, so that one too many shows.
outbox_settles_at() {
  has() { [ "$(record_count)" -ge "$1" ]; }
  [ "$1" -eq 0 ] || mm_wait_until 20 "$1 SMS in the outbox" has "$1"
  sleep 2
}

case "$case_name" in
  unanswered)
    start_daemon 1000
    mm_wait_until 20 "the daemon to report no modem" logged "no modem found"
    mm_add_modem || exit 1
    watching "$MM_MODEM_PATH" || exit 1
    mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
    outbox_settles_at 1
    check "one SMS with the stored text to the caller" \
      "+4917012345678${tab}26${tab}Call you back" "$(records)"
    check "no modem reported once" 1 "$(grep -c "no modem found" "$daemon_log")"
    ;;
  answered)
    set_value "Activate" 0
    timeout 20 "$VANTORELD" run >"$MM_DIR/inactive.log" 2>&1
    check "not activated: run ends at once with status 0" 0 "$?"
    check "not activated: run says why" yes \
      "$(grep -qF '"Activate" is not 1' "$MM_DIR/inactive.log" && echo yes || echo no)"
    set_value "Activate" 1
    mm_add_modem || exit 1
    start_daemon 1000
    watching "$MM_MODEM_PATH" || exit 1
    mm_play_call "$MM_MODEM" "$here/calls/answered.call" || exit 1
    outbox_settles_at 0
    check "the call was seen answered" yes \
      "$(logged "call from +4917012345678 answered" && echo yes || echo no)"
    check "no SMS for an answered call" 0 "$(record_count)"
    set_value "Activate" 0
    ended() { ! mm_alive "$daemon_pid"; }
    mm_wait_until 10 "the daemon to end after Activate 0" ended
    wait "$daemon_pid"
    check "Activate 0 while running ends it with status 0" 0 "$?"
    daemon_pid=""
    [ "$failures" -eq 0 ] || exit 1
    say "passed"
    exit 0
    ;;
  unicode)
    set_value "Message text" "Grüße 😀"
    mm_add_modem || exit 1
    start_daemon 1000
    watching "$MM_MODEM_PATH" || exit 1
    mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
    outbox_settles_at 1
    check "the text arrives unchanged" \
      "+4917012345678${tab}16${tab}Grüße 😀" "$(records)"
    check "ModemManager sent it as UCS-2" yes \
      "$(grep -q "using UCS2 encoding" "$MM_DIR/modemmanager.log" && echo yes || echo no)"
    ;;
  number_rule)
    # Rings further apart than the reply's 5 s wait, and no reply at the
    # end: only the delayed reply, which follows the rules, can go out.
    set_value "Reply when user cancel" 0
    set_value "Rings number" 0
    set_value "Reply mode" 1
    "$VANTORELD" tick main +4917011111111 >/dev/null || { say "FAIL: tick"; exit 1; }
    mm_add_modem || exit 1
    start_daemon 6000
    watching "$MM_MODEM_PATH" || exit 1
    mm_play_call "$MM_MODEM" "$here/calls/ticked_caller.call" || exit 1
    mm_play_call "$MM_MODEM" "$here/calls/other_caller.call" || exit 1
    outbox_settles_at 1
    check "only the ticked caller is answered" \
      "+4917011111111${tab}26${tab}Call you back" "$(records)"
    ;;
  modem_gone)
    mm_add_modem || exit 1
    first=$MM_MODEM
    start_daemon 1000
    watching "$MM_MODEM_PATH" || exit 1
    mm_sim "$first" callerid +4917033333333 && mm_sim "$first" ring
    mm_wait_until 10 "the call to ring" logged "incoming call from +4917033333333"
    mm_remove_modem "$first" || exit 1
    mm_wait_until 10 "the daemon to see the modem go" logged "went away"
    check "the call ended with its modem" yes \
      "$(logged "call from +4917033333333 ended" && echo yes || echo no)"
    mm_add_modem || exit 1
    watching "$MM_MODEM_PATH" || exit 1
    mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
    outbox_settles_at 1
    check "the new modem's caller is answered" \
      "+4917012345678${tab}26${tab}Call you back" "$(records)"
    ;;
  sms_refused)
    mm_add_modem || exit 1
    start_daemon 1000
    watching "$MM_MODEM_PATH" || exit 1
    mm_sim "$MM_MODEM" sms-refuse on || exit 1
    mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
    mm_wait_until 20 "the refused send in the log" logged "SMS to +4917012345678 not sent"
    check "nothing reaches the outbox while refused" 0 "$(record_count)"
    mm_sim "$MM_MODEM" sms-refuse off || exit 1
    mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
    outbox_settles_at 1
    check "the next call is answered" \
      "+4917012345678${tab}26${tab}Call you back" "$(records)"
    ;;
  two_modems)
    mm_add_modem || exit 1
    first_path=$MM_MODEM_PATH
    mm_add_modem || exit 1
    start_daemon 1000
    watching "$first_path" || exit 1
    watching "$MM_MODEM_PATH" || exit 1
    set_value "Message text" "Back soon"
    mm_wait_until 10 "the daemon to load the change" logged "configuration changed"
    mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
    outbox_settles_at 1
    check "the second modem's caller gets the new text" \
      "+4917012345678${tab}18${tab}Back soon" "$(records)"
    ;;
  *)
    say "unknown case"
    exit 2
    ;;
esac

check "the daemon ran to the end" yes "$(mm_alive "$daemon_pid" && echo yes || echo no)"
stop_daemon
check "SIGTERM ends it with status 0" 0 "$daemon_status"
[ "$failures" -eq 0 ] || exit 1
say "passed"
