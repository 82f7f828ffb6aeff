# The status file follows the modems the daemon watches as they come and
# go: none, one, two, and one again when the first goes away.
status_file=$XDG_RUNTIME_DIR/vantorel/vantoreld.status
modems_are() { grep -qx "modems $1" "$status_file" 2>/dev/null; }
start_daemon 1000
mm_wait_until 10 "the daemon to find no modem" logged "no modem found"
mm_wait_until 10 "no modem in the status file" modems_are 0
mm_add_modem || exit 1
first=$MM_MODEM
watching "$MM_MODEM_PATH" || exit 1
mm_wait_until 10 "one modem in the status file" modems_are 1
mm_add_modem || exit 1
watching "$MM_MODEM_PATH" || exit 1
mm_wait_until 10 "two modems in the status file" modems_are 2
mm_remove_modem "$first" || exit 1
mm_wait_until 10 "one modem again" modems_are 1
check "the file still names the daemon" "pid $daemon_pid" \
  "$(head -n 1 "$status_file")"
