# A key file made by `set Activate 1` alone holds no text: the reply carries
# the default text, as the handset's settings screen would have put it in
# place. Rings further apart than the reply's 5 s wait, so that the delayed
# reply goes out after the default 2 rings while the call rings.
rm "$XDG_CONFIG_HOME/vantorel/settings.ini"
set_value "Activate" 1
mm_add_modem || exit 1
start_daemon 6000
watching "$MM_MODEM_PATH" || exit 1
mm_play_call "$MM_MODEM" "$here/calls/rings_twenty_seconds.call" || exit 1
outbox_settles_at 1
text="Sorry I couldn't taken this call. I was busy too much. Please call me later."
check "one SMS with the default text" \
  "+4917012345678${tab}$((${#text} * 2))${tab}${text}" "$(records)"
