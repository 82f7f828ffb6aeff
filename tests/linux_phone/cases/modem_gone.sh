# A modem that goes away in the middle of a call ends it without harm, and a
# new modem is taken up.
mm_add_modem || exit 1
first=$MM_MODEM
start_daemon 1000
watching "$MM_MODEM_PATH" || exit 1
mm_sim "$first" callerid +4917033333333 && mm_sim "$first" ring
mm_wait_until 10 "the call to ring" logged "incoming call from +4917033333333"
mm_remove_modem "$first" || exit 1
mm_wait_until 10 "the daemon to see the modem go" logged "went away"
check "the call ended with its modem" yes \
  "$(logged "call from +4917033333333 ended" && echo yes || echo no)"
mm_add_modem || exit 1
watching "$MM_MODEM_PATH" || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
check "the new modem's caller is answered" \
  "+4917012345678${tab}26${tab}Call you back" "$(records)"
