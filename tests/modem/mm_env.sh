# A real ModemManager with simulated modems, for tests: source this file
# from bash, then call the functions of the two files it sources:
#
#   mm_lifecycle.sh  the private system bus, the PolicyKit stand-in and
#                    ModemManager: mm_start, mm_stop, mm_own, and
#                    mm_stop_modemmanager / mm_start_modemmanager
#   mm_modems.sh     the simulated modems, their calls and the outbox:
#                    mm_add_modem, mm_play_call, mm_sim, mm_outbox, ...
#
# and the helpers below. Every process it starts lives under one private
# temporary folder and is stopped by PID at the end.
#
#   mm_wait_until SECONDS WHAT COMMAND...
#       Polls COMMAND until it succeeds; after SECONDS it says "timed out
#       waiting for WHAT" and returns 1. A COMMAND that returns 2 ends the
#       wait at once (status 2): what it waits for can no longer come.
#   mm_alive PID
#       Whether the process still runs.
#
# One environment per shell. Files in $MM_DIR: modemmanager.log,
# polkitd.log, bus.log, outbox.txt, and per modem N: modemN.events (the
# simulator's events), modemN.log (its AT exchange) and modemN.control
# (its control FIFO).
#
# Every wait has a time-out and says what it waited for; a function that
# fails returns non-zero after saying why on standard error. The library
# works under `set -euo pipefail` as well as without. Variables read:
# MM_SIMULATOR (the simulator executable; default: the native build's),
# MM_KEEP. Needs: dbus-daemon, dbus-send, Debian's /usr/bin/python3 with
# dbusmock, ModemManager and mmcli.

mm_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${MM_SIMULATOR:=$mm_here/../../build/native/tools/modem_simulator/modem_simulator}"

MM_DIR=""
MM_OUTBOX=""
MM_MODEM=""
MM_MODEM_PATH=""
MM_CALL_PID=""
mm_pids=()          # every process started here, in order

mm_say() { echo "[mm_env] $*" >&2; }

mm_wait_until() {
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  local status
  while true; do
    status=0
    "$@" || status=$?
    [ "$status" -eq 0 ] && return 0
    [ "$status" -eq 2 ] && return 2  # the command gave up: no use waiting
    if [ $SECONDS -ge $end ]; then
      mm_say "timed out after ${seconds}s waiting for $what"
      return 1
    fi
    sleep 0.2
  done
}

mm_alive() { kill -0 "$1" 2>/dev/null; }

. "$mm_here/mm_lifecycle.sh"
. "$mm_here/mm_modems.sh"
