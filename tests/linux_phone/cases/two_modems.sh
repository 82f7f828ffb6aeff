# Two modems, each with an outbox of its own: a call on the second is
# answered from the second, with the text changed while the daemon runs, and
# the next call, on the first, from the first.
MM_OUTBOX_PER_MODEM=1
mm_add_modem || exit 1
first_path=$MM_MODEM_PATH
mm_add_modem || exit 1
start_daemon 1000
watching "$first_path" || exit 1
watching "$MM_MODEM_PATH" || exit 1
set_value "Message text" "Back soon"
mm_wait_until 10 "the daemon to load the change" logged "configuration changed"
mm_play_call 2 "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1 "$(mm_modem_outbox 2)"
check "the second modem's caller gets the new text from the second modem" \
  "+4917012345678${tab}18${tab}Back soon" "$(records "$(mm_modem_outbox 2)")"
check "nothing from the first modem" 0 "$(record_count "$(mm_modem_outbox 1)")"
mm_play_call 1 "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1 "$(mm_modem_outbox 1)"
check "the first modem's caller is answered from the first modem" \
  "+4917012345678${tab}18${tab}Back soon" "$(records "$(mm_modem_outbox 1)")"
check "the second modem sent only its own reply" 1 \
  "$(record_count "$(mm_modem_outbox 2)")"
