# One daemon answers: its status file names it and the modems it watches,
# a second `run` ends at once with status 0 and sends nothing, and the first
# still answers a missed call once.
status_file=$XDG_RUNTIME_DIR/vantorel/vantoreld.status
start_daemon 1000
mm_add_modem || exit 1
watching "$MM_MODEM_PATH" || exit 1
watches_one() { grep -qx "modems 1" "$status_file" 2>/dev/null; }
mm_wait_until 10 "the status file to name one modem" watches_one
check "the status file names the daemon" "pid $daemon_pid" "$(head -n 1 "$status_file")"

second_log=$MM_DIR/second.log
timeout 10 "$VANTORELD" run >"$second_log" 2>&1
check "a second run ends with status 0" 0 "$?"
check "a second run says who runs" yes \
  "$(grep -qF "already running (pid $daemon_pid)" "$second_log" && echo yes || echo no)"

mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
check "one SMS for one missed call" \
  "+4917012345678${tab}26${tab}Call you back" "$(records)"
