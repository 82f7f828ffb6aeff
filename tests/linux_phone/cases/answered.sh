# A call answered through ModemManager gets none; with "Activate" 0 the daemon
# does not start, and setting it to 0 while the daemon runs ends it.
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
