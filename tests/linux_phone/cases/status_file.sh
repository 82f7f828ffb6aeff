# The status file the settings app reads: the running daemon's pid and how
# many modems it watches, following modems that come and go; a second run
# ends at once with status 0 and leaves the first one answering.
status_file=$XDG_RUNTIME_DIR/vantorel/vantoreld.status
modems_now() { sed -n 's/^modems //p' "$status_file" 2>/dev/null; }
modems_are() { [ "$(modems_now)" == "$1" ]; }
start_daemon 1000
mm_wait_until 10 "the daemon to find no modem" logged "no modem found"
check "the file names the daemon" "pid $daemon_pid" "$(head -1 "$status_file")"
mm_wait_until 10 "no modem in the status" modems_are 0
mm_add_modem || exit 1
first=$MM_MODEM
watching "$MM_MODEM_PATH" || exit 1
mm_wait_until 10 "one modem in the status" modems_are 1
mm_add_modem || exit 1
watching "$MM_MODEM_PATH" || exit 1
mm_wait_until 10 "two modems in the status" modems_are 2
mm_remove_modem "$first" || exit 1
mm_wait_until 10 "one modem again" modems_are 1
"$VANTORELD" run >"$MM_DIR/second.log" 2>&1
check "a second run ends at once with 0" 0 "$?"
check "and says which one runs" yes \
  "$(grep -qF "already running as process $daemon_pid" "$MM_DIR/second.log" &&
     echo yes || echo no)"
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
check "the first daemon still answers" \
  "+4917012345678${tab}26${tab}Call you back" "$(records)"
