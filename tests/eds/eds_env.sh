# A private session bus with the address book of evolution-data-server on
# it, for tests and the address book's benchmark: source this file from
# bash, then
#
#   eds_start
#       Makes the folder ($EDS_DIR) and starts a session bus whose services
#       are the system's installed ones, so the address book starts on the
#       first call, as in a phone's session. The bus and what it starts
#       keep their data in temporary XDG folders under $EDS_DIR;
#       DBUS_SESSION_BUS_ADDRESS is exported, and nothing else changes for
#       the caller. Waits until the address book answers.
#   eds_contacts ARGS...
#       The helper that adds contacts through libebook (eds_contacts.cpp;
#       EDS_CONTACTS names it).
#   eds_stop
#       Stops every process on the bus (asked by PID from the bus itself:
#       the address book's services and anything the test left there),
#       then the bus; removes the folder unless the status is non-zero or
#       EDS_KEEP=1. Does nothing when eds_start was not called.
#
# Needs: dbus-daemon, dbus-send, evolution-data-server.

EDS_DIR=""
eds_bus_pid=""

eds_say() { echo "[eds_env] $*" >&2; }

# Under AddressSanitizer now and then a leak inside libebook's own threads
# at exit shows; it is not ours to find here.
eds_contacts() {
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    "${EDS_CONTACTS:?set EDS_CONTACTS to the eds_contacts helper}" "$@"
}

eds_call() { # METHOD ARGS...: a call to the bus itself, on the private bus
  dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus "org.freedesktop.DBus.$1" "${@:2}" 2>/dev/null
}

eds_start() {
  EDS_DIR=$(mktemp -d /tmp/vantorel-eds.XXXXXX) || return 1
  local d
  for d in config data cache runtime; do mkdir -m 700 "$EDS_DIR/$d"; done
  cat >"$EDS_DIR/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$EDS_DIR/session_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <servicedir>/usr/share/dbus-1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  # What the bus starts inherits this environment: its own XDG folders, and
  # settings in memory rather than in the user's dconf.
  XDG_CONFIG_HOME=$EDS_DIR/config XDG_DATA_HOME=$EDS_DIR/data \
    XDG_CACHE_HOME=$EDS_DIR/cache XDG_RUNTIME_DIR=$EDS_DIR/runtime \
    GSETTINGS_BACKEND=memory \
    dbus-daemon --config-file="$EDS_DIR/bus.conf" --nofork --nopidfile \
    >"$EDS_DIR/bus.log" 2>&1 &
  eds_bus_pid=$!
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$EDS_DIR/session_bus_socket
  local i
  for i in $(seq 100); do
    eds_call GetId >/dev/null && break
    sleep 0.1
  done
  eds_call GetId >/dev/null || { eds_say "the private session bus did not answer"; return 1; }
  eds_contacts count >/dev/null || { eds_say "the address book did not answer"; return 1; }
}

# The PIDs of every connection on the bus but our own calls.
eds_bus_pids() {
  local name pid
  for name in $(eds_call ListNames | grep -o '":[0-9.]*"' | tr -d '"'); do
    pid=$(eds_call GetConnectionUnixProcessID "string:$name" | awk '/uint32/ {print $2}')
    [ -n "$pid" ] && [ "$pid" != "$$" ] && echo "$pid"
  done | sort -un
}

eds_end() { # PID: SIGTERM, then SIGKILL after 5 s
  local pid=$1 t
  kill "$pid" 2>/dev/null || return 0
  for t in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}

eds_stop() {
  local status=$?
  [ -n "$eds_bus_pid" ] || return "$status"
  local pid
  # Newest first: the factory's backends before the factory and the registry.
  for pid in $(eds_bus_pids | sort -rn); do
    [ "$pid" = "$eds_bus_pid" ] || eds_end "$pid"
  done
  eds_end "$eds_bus_pid"
  wait "$eds_bus_pid" 2>/dev/null || true
  eds_bus_pid=""
  if [ "$status" -ne 0 ] || [ "${EDS_KEEP:-0}" = 1 ]; then
    eds_say "kept $EDS_DIR"
  else
    rm -rf "$EDS_DIR"
  fi
  return "$status"
}
