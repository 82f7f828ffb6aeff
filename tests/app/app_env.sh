# A private desktop session for driving the settings app through its
# accessibility tree, for tests and the README's pictures: source this file
# from bash, then
#
#   app_env_start WIDTHxHEIGHT
#       Makes the folder ($APP_DIR) with the session's own XDG folders
#       (config, data, state, runtime; exported), and starts in this order:
#       an Xvfb screen of that size on a free display (DISPLAY exported), a
#       session bus of our own on which nothing can be started
#       (DBUS_SESSION_BUS_ADDRESS exported; so there is no systemd user
#       manager and no address book on it), and the accessibility bus's
#       launcher on it, which apps find there. Settings stay in memory.
#   app_start PROGRAM ARGS...
#       Starts the app in the background (its output in $APP_DIR/app.log;
#       its PID in $app_pid).
#   app_running
#       Whether the app still runs.
#   app_env_stop
#       Stops the app if it still runs, then exactly the processes started
#       here, newest first. On a failed exit the folder is kept and its
#       path printed with the logs' tails; otherwise it is removed
#       (APP_KEEP=1 keeps it always). A caller with an EXIT trap of its own
#       calls it from there.
#
# Every wait has a time-out and says what it waited for. Needs: Xvfb,
# dbus-daemon, dbus-send, at-spi2-core.

APP_DIR=""
app_pid=""
app_env_pids=()

app_say() { echo "[app_env] $*" >&2; }

app_wait_until() { # SECONDS WHAT COMMAND...
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    if [ $SECONDS -ge $end ]; then
      app_say "timed out after ${seconds}s waiting for $what"
      return 1
    fi
    sleep 0.1
  done
}

app_bus_has() { # NAME
  local reply
  reply=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null)
  [[ $reply == *"boolean true"* ]]
}

app_env_start() {
  local size=${1:?WIDTHxHEIGHT}
  APP_DIR=$(mktemp -d /tmp/vantorel-app.XXXXXX) || return 1
  local d
  for d in config data state runtime cache; do mkdir -m 700 "$APP_DIR/$d"; done
  export XDG_CONFIG_HOME=$APP_DIR/config XDG_DATA_HOME=$APP_DIR/data \
    XDG_STATE_HOME=$APP_DIR/state XDG_RUNTIME_DIR=$APP_DIR/runtime \
    XDG_CACHE_HOME=$APP_DIR/cache
  # In memory: nothing of the user's desktop settings is read or written,
  # and no portal is asked for the colour scheme. Drawn without OpenGL,
  # which Xvfb has only in software.
  export GSETTINGS_BACKEND=memory ADW_DISABLE_PORTAL=1 GDK_BACKEND=x11 \
    GSK_RENDERER=cairo
  unset WAYLAND_DISPLAY

  # Xvfb picks a free display and writes its number to the descriptor.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp \
    3>"$APP_DIR/display" >"$APP_DIR/xvfb.log" 2>&1 &
  app_env_pids+=($!)
  app_display_known() { [ -s "$APP_DIR/display" ]; }
  app_wait_until 20 "Xvfb to start" app_display_known || return 1
  export DISPLAY=:$(head -n 1 "$APP_DIR/display")

  # Only calls and names: no service files, so nothing starts by a call.
  cat >"$APP_DIR/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:path=$APP_DIR/session_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$APP_DIR/bus.conf" --nofork --nopidfile \
    >"$APP_DIR/bus.log" 2>&1 &
  app_env_pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$APP_DIR/session_bus_socket
  app_wait_until 10 "the private session bus" app_bus_has org.freedesktop.DBus || return 1

  # The launcher starts the accessibility bus and its registry, and ends
  # them when it ends.
  /usr/libexec/at-spi-bus-launcher --launch-immediately \
    >"$APP_DIR/a11y.log" 2>&1 &
  app_env_pids+=($!)
  app_wait_until 10 "the accessibility bus" app_bus_has org.a11y.Bus
}

app_start() {
  "$@" >"$APP_DIR/app.log" 2>&1 &
  app_pid=$!
}

app_running() { [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; }

app_end_pid() { # PID: SIGTERM, then SIGKILL after 5 s
  local pid=$1 t
  kill "$pid" 2>/dev/null || return 0
  for t in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}

app_env_stop() {
  local status=$?
  if [ -n "$app_pid" ]; then app_end_pid "$app_pid"; app_pid=""; fi
  local i
  for ((i = ${#app_env_pids[@]} - 1; i >= 0; i--)); do
    app_end_pid "${app_env_pids[i]}"
  done
  app_env_pids=()
  if [ -n "$APP_DIR" ] && [ -d "$APP_DIR" ]; then
    if [ "$status" -ne 0 ] || [ "${APP_KEEP:-0}" = 1 ]; then
      app_say "kept $APP_DIR"
      local log
      for log in "$APP_DIR"/*.log; do
        [ -s "$log" ] || continue
        echo "--- tail of $log" >&2
        tail -n 15 "$log" >&2
      done
    else
      rm -rf "$APP_DIR"
    fi
  fi
  return "$status"
}
