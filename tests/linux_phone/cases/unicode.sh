# "Grüße 😀" arrives unchanged.
set_value "Message text" "Grüße 😀"
mm_add_modem || exit 1
start_daemon 1000
watching "$MM_MODEM_PATH" || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
check "the text arrives unchanged" \
  "+4917012345678${tab}16${tab}Grüße 😀" "$(records)"
check "ModemManager sent it as UCS-2" yes \
  "$(grep -q "using UCS2 encoding" "$MM_DIR/modemmanager.log" && echo yes || echo no)"
