# Without the system bus the daemon cannot hear a call: no bus at the start,
# or the bus going away, ends it with a message and status 1, so that the
# service manager starts it again.
DBUS_SYSTEM_BUS_ADDRESS=unix:path=$MM_DIR/no_bus_here timeout 20 \
  "$VANTORELD" run >"$MM_DIR/no_bus.log" 2>&1
check "no bus at the start: status 1" 1 "$?"
check "no bus at the start: it says so" yes \
  "$(grep -qF "no system bus" "$MM_DIR/no_bus.log" && echo yes || echo no)"
mm_add_modem || exit 1
start_daemon 1000
watching "$MM_MODEM_PATH" || exit 1
mm_stop_bus || exit 1
ended() { ! mm_alive "$daemon_pid"; }
mm_wait_until 10 "the daemon to end without its bus" ended || exit 1
wait "$daemon_pid"
check "the bus lost: status 1" 1 "$?"
daemon_pid=""
check "the bus lost: it says so" yes \
  "$(logged "lost the system bus" && echo yes || echo no)"
[ "$failures" -eq 0 ] || exit 1
say "passed"
exit 0
