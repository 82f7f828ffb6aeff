#!/usr/bin/env bash
# vantoreld run under a real ModemManager with simulated modems
# (tests/modem/mm_env.sh): the replies the simulator decodes from the PDUs
# ModemManager submits. One case per run: cases/NAME.sh, which runs with
# the helpers below and says at its top what it shows; a case that does not
# end the run itself ends with the daemon still running and stopped by
# SIGTERM with status 0. A case that needs the session's address book
# starts it with eds_start (tests/eds/eds_env.sh); it is stopped at the end.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../modem/mm_env.sh"
. "$here/../eds/eds_env.sh"
: "${VANTORELD:?set VANTORELD to the vantoreld executable}"
case_name=${1:?which case}
case_file=$here/cases/$case_name.sh
[ -f "$case_file" ] || { echo "unknown case $case_name" >&2; exit 2; }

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
  eds_stop
  (exit "$status")
  mm_stop
}

mm_start || exit 1
trap finish EXIT

export XDG_CONFIG_HOME=$MM_DIR/config
# No session bus and no Plasma folder unless the case makes them: the
# contacts are contacts.vcf in the folder. The reply log stays in the run's
# folder too.
export XDG_DATA_HOME=$MM_DIR/data XDG_RUNTIME_DIR=$MM_DIR XDG_STATE_HOME=$MM_DIR/state
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$XDG_CONFIG_HOME/vantorel"
cp "$here/contacts.vcf" "$XDG_CONFIG_HOME/vantorel/contacts.vcf"
set_value() { "$VANTORELD" set "$1" "$2" >/dev/null || { say "FAIL: set $1 $2"; exit 1; }; }
set_value "Activate" 1
set_value "Rings number" 2
set_value "Reply when user cancel" 1
set_value "Message text" "Call you back"

start_daemon() { # [RING-INTERVAL-MS]: without it, the daemon's own
  daemon_log=$MM_DIR/vantoreld.log
  # Made here, not by the background job's redirection: a grep of a log
  # that is not there yet gives up, and the waits below end at once.
  : >>"$daemon_log"
  if [ -n "${1:-}" ]; then
    VANTOREL_RING_INTERVAL_MS=$1 "$VANTORELD" run >>"$daemon_log" 2>&1 &
  else
    env -u VANTOREL_RING_INTERVAL_MS "$VANTORELD" run >>"$daemon_log" 2>&1 &
  fi
  daemon_pid=$!
}
logged() { grep -qF "$1" "$daemon_log"; }
watching() {
  local path=$1
  watching_path() { grep -qx ".*watching calls on $path" "$daemon_log"; }
  mm_wait_until 20 "the daemon to watch $path" watching_path
}
records() { # [OUTBOX], the shared one by default
  local outbox=${1:-$(mm_outbox)}
  [ -f "$outbox" ] && cut -f 2- "$outbox"
}
record_count() { records "$@" | wc -l; }
# Waits for N records, then a little longer, so that one too many shows.
outbox_settles_at() { # COUNT [OUTBOX]
  local outbox=${2:-$(mm_outbox)}
  has() { [ "$(record_count "$outbox")" -ge "$1" ]; }
  [ "$1" -eq 0 ] || mm_wait_until 20 "$1 SMS in the outbox" has "$1"
  sleep 2
}

. "$case_file"

check "the daemon ran to the end" yes "$(mm_alive "$daemon_pid" && echo yes || echo no)"
stop_daemon
check "SIGTERM ends it with status 0" 0 "$daemon_status"
[ "$failures" -eq 0 ] || exit 1
say "passed"
