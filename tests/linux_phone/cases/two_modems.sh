# A call on the second of two modems is answered, with the text changed while
# the daemon runs.
mm_add_modem || exit 1
first_path=$MM_MODEM_PATH
mm_add_modem || exit 1
start_daemon 1000
watching "$first_path" || exit 1
watching "$MM_MODEM_PATH" || exit 1
set_value "Message text" "Back soon"
mm_wait_until 10 "the daemon to load the change" logged "configuration changed"
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
check "the second modem's caller gets the new text" \
  "+4917012345678${tab}18${tab}Back soon" "$(records)"
