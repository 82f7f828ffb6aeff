# The private system bus, the PolicyKit stand-in and ModemManager of the
# harness (sourced by mm_env.sh, whose helpers it uses).
#
#   mm_start
#       Makes the folder ($MM_DIR) and starts, in this order: a private
#       system bus (DBUS_SYSTEM_BUS_ADDRESS is exported, so mmcli and every
#       program started afterwards use it), the PolicyKit stand-in that
#       allows everything, and ModemManager in test mode without udev
#       (its log: $MM_DIR/modemmanager.log). Installs mm_stop as the EXIT
#       trap (and INT/TERM end the script); a caller with a trap of its own
#       calls mm_stop from it instead.
#   mm_stop_modemmanager
#       Stops ModemManager alone (SIGTERM, as at a system update) and waits
#       until its name has left the bus. The bus, the stand-in and the
#       simulators stay.
#   mm_start_modemmanager
#       Starts ModemManager again on the same bus (its log is appended to)
#       and hands it every modem whose simulator still runs, enabling those
#       that were enabled; MM_MODEM_PATH and mm_call_paths & co. then
#       follow the new object paths.
#   mm_stop_bus
#       Stops the private system bus, as when the system's bus goes away;
#       ModemManager and the stand-in lose it too.
#   mm_own PID
#       Adds a process the test started (its daemon, say) to those mm_stop
#       stops, so it ends before ModemManager and the bus it uses.
#   mm_stop
#       Stops exactly the processes started here, newest first. On a failed
#       exit the folder is kept and its path printed, with the logs' tails;
#       otherwise it is removed (MM_KEEP=1 keeps it always).

mm_bus_pid=""
mm_manager_pid=""

# Outputs are read whole before they are searched: with pipefail a
# `grep -q` that stops reading early could fail the command before it.
mm_has_name() {
  local reply
  reply=$(dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null)
  [[ $reply == *"boolean true"* ]]
}

mm_start() {
  MM_DIR=$(mktemp -d /tmp/vantorel-mm.XXXXXX) || return 1
  mm_owner=$BASHPID
  MM_OUTBOX=$MM_DIR/outbox.txt
  trap mm_stop EXIT
  trap 'exit 130' INT TERM
  if [ ! -x "$MM_SIMULATOR" ]; then
    mm_say "no simulator at $MM_SIMULATOR (build the native preset)"
    return 1
  fi

  cat >"$MM_DIR/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$MM_DIR/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$MM_DIR/bus.conf" --nofork --nopidfile \
    >"$MM_DIR/bus.log" 2>&1 &
  mm_bus_pid=$!
  mm_pids+=("$mm_bus_pid")
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$MM_DIR/system_bus_socket
  mm_wait_until 10 "the private system bus" test -S "$MM_DIR/system_bus_socket" || return 1
  mm_wait_until 10 "the private system bus to answer" \
    dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetId >/dev/null 2>&1 || return 1

  /usr/bin/python3 -m dbusmock --system --template polkitd >"$MM_DIR/polkitd.log" 2>&1 &
  mm_pids+=($!)
  mm_wait_until 20 "the PolicyKit stand-in" mm_has_name org.freedesktop.PolicyKit1 || return 1
  dbus-send --system --print-reply --dest=org.freedesktop.PolicyKit1 \
    /org/freedesktop/PolicyKit1/Authority org.freedesktop.DBus.Mock.AllowUnknown \
    boolean:true >/dev/null || { mm_say "PolicyKit stand-in refused AllowUnknown"; return 1; }

  mm_run_modemmanager
}

mm_run_modemmanager() {
  ModemManager --debug --test-enable --test-no-udev --no-auto-scan \
    --test-no-suspend-resume >>"$MM_DIR/modemmanager.log" 2>&1 &
  mm_manager_pid=$!
  mm_pids+=("$mm_manager_pid")
  mm_wait_until 20 "ModemManager on the bus" mm_has_name org.freedesktop.ModemManager1
}

# Ends one process the harness started and forgets it, so that mm_stop
# never signals its PID again (it may belong to someone else by then).
mm_end() {
  local pid=$1 i kept=()
  if mm_alive "$pid"; then kill "$pid" 2>/dev/null || true; fi
  mm_wait_until 10 "process $pid to end" eval '! mm_alive '"$pid" || return 1
  wait "$pid" 2>/dev/null || true
  for i in "${mm_pids[@]}"; do [ "$i" = "$pid" ] || kept+=("$i"); done
  mm_pids=("${kept[@]}")
}

mm_stop_modemmanager() {
  [ -n "$mm_manager_pid" ] || { mm_say "ModemManager is not running"; return 1; }
  mm_end "$mm_manager_pid" || return 1
  mm_manager_pid=""
  mm_wait_until 10 "ModemManager to leave the bus" eval '! mm_has_name org.freedesktop.ModemManager1'
}

mm_start_modemmanager() {
  [ -z "$mm_manager_pid" ] || { mm_say "ModemManager runs already"; return 1; }
  mm_run_modemmanager || return 1
  mm_hand_over_again
}

mm_stop_bus() {
  [ -n "$mm_bus_pid" ] || { mm_say "the bus is not running"; return 1; }
  mm_end "$mm_bus_pid" || return 1
  mm_bus_pid=""
}

mm_own() { mm_pids+=("$1"); }

mm_stop() {
  local status=$?
  # Only the shell that started everything stops it, not a subshell.
  [ "$BASHPID" = "${mm_owner:-}" ] || return "$status"
  trap - EXIT
  local i pid
  for ((i = ${#mm_pids[@]} - 1; i >= 0; i--)); do
    pid=${mm_pids[i]}
    if mm_alive "$pid"; then kill "$pid" 2>/dev/null || true; fi
    local t
    for t in $(seq 50); do mm_alive "$pid" || break; sleep 0.1; done
    if mm_alive "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
    wait "$pid" 2>/dev/null || true
  done
  mm_pids=()
  if [ -n "$MM_DIR" ] && [ -d "$MM_DIR" ]; then
    if [ "$status" -ne 0 ] || [ "${MM_KEEP:-0}" = 1 ]; then
      mm_say "kept $MM_DIR"
      local log
      for log in "$MM_DIR"/*.log; do
        [ -s "$log" ] || continue
        echo "--- tail of $log" >&2
        tail -n 15 "$log" >&2
      done
    else
      rm -rf "$MM_DIR"
    fi
  fi
  return "$status"
}
