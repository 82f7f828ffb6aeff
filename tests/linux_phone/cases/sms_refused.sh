# A send the network refuses is logged, and the daemon goes on to answer the
# next call.
mm_add_modem || exit 1
start_daemon 1000
watching "$MM_MODEM_PATH" || exit 1
mm_sim "$MM_MODEM" sms-refuse on || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
mm_wait_until 20 "the refused send in the log" logged "SMS to +4917012345678 not sent"
check "nothing reaches the outbox while refused" 0 "$(record_count)"
mm_sim "$MM_MODEM" sms-refuse off || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
check "the next call is answered" \
  "+4917012345678${tab}26${tab}Call you back" "$(records)"
