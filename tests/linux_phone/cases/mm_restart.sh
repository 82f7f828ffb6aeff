# ModemManager stopped and started again (an update, a crash): the daemon
# takes the modem up again and answers the next missed call.
mm_add_modem || exit 1
start_daemon 1000
watching "$MM_MODEM_PATH" || exit 1
mm_stop_modemmanager || exit 1
mm_wait_until 10 "the daemon to see the modem go" logged "went away"
mm_start_modemmanager || exit 1
watched_again() { [ "$(grep -c "watching calls on" "$daemon_log")" -ge 2 ]; }
mm_wait_until 20 "the daemon to watch the modem again" watched_again || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
check "the call after the restart is answered" \
  "+4917012345678${tab}26${tab}Call you back" "$(records)"
