# A modem that never answers a send holds up neither the daemon's loop nor
# its stop: while the reply hangs, SIGTERM ends the daemon at once.
mm_add_modem || exit 1
start_daemon 1000
watching "$MM_MODEM_PATH" || exit 1
mm_sim "$MM_MODEM" sms-stall on || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
stalled() { grep -qF "left a message unanswered" "$MM_DIR/modem$MM_MODEM.log"; }
mm_wait_until 20 "the send to hang in the modem" stalled || exit 1
kill -TERM "$daemon_pid"
ended() { ! mm_alive "$daemon_pid"; }
# ModemManager gives up on the modem after many seconds; a loop that waited
# for it would still be stuck.
check "SIGTERM ends the daemon while the send hangs" yes \
  "$(mm_wait_until 5 "the daemon to end" ended && echo yes || echo no)"
wait "$daemon_pid"
check "with status 0" 0 "$?"
daemon_pid=""
check "the daemon logged the signal" yes "$(logged "stopped by signal 15" && echo yes || echo no)"
[ "$failures" -eq 0 ] || exit 1
say "passed"
exit 0
