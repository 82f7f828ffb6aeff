# A send the network refuses is logged, and the daemon goes on to answer the
# next call; neither reply leaves its SMS object behind in ModemManager.
mm_add_modem || exit 1
start_daemon 1000
watching "$MM_MODEM_PATH" || exit 1
mm_sim "$MM_MODEM" sms-refuse on || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
check "the refused send is logged" yes "$(mm_wait_until 20 "the refused send in the log" \
  logged "SMS to +4917012345678 not sent" && echo yes || echo no)"
check "nothing reaches the outbox while refused" 0 "$(record_count)"
mm_sim "$MM_MODEM" sms-refuse off || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
check "the next call is answered" \
  "+4917012345678${tab}26${tab}Call you back" "$(records)"
no_sms_objects() { [ -z "$(mm_sms_paths "$MM_MODEM")" ]; }
check "ModemManager holds no SMS object of either reply" yes \
  "$(mm_wait_until 10 "the SMS objects to go" no_sms_objects && echo yes || echo no)"
