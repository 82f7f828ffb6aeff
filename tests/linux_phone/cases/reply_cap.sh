# With a cap of two replies an hour, the third caller's reply is held back
# and the log says why.
set_value MaxRepliesPerHour 2
mm_add_modem || exit 1
start_daemon 1000
watching "$MM_MODEM_PATH" || exit 1
for call in 1 2 3; do
  mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
  [ "$call" -eq 3 ] || outbox_settles_at "$call"
done
check "the cap held back the third reply" yes "$(mm_wait_until 10 "the held-back reply in the log" \
  logged "SMS to +4917012345678 not sent: 2 replies in the last hour already" && echo yes || echo no)"
outbox_settles_at 2
check "two replies sent" 2 "$(record_count)"
