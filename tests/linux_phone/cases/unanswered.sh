# The daemon starts before any modem; the modem that appears is taken up;
# three rings nobody answers get one SMS.
start_daemon 1000
mm_wait_until 20 "the daemon to report no modem" logged "no modem found"
mm_add_modem || exit 1
watching "$MM_MODEM_PATH" || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
check "one SMS with the stored text to the caller" \
  "+4917012345678${tab}26${tab}Call you back" "$(records)"
check "no modem reported once" 1 "$(grep -c "no modem found" "$daemon_log")"
