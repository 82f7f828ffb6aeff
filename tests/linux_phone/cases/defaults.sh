# With the settings a new key file has ("Rings number" 2, no reply at the
# end of the call) and the daemon's own ring interval, a call that rings
# until the caller gives up gets the delayed reply while it still rings.
rm -f "$XDG_CONFIG_HOME/vantorel/settings.ini"
set_value "Activate" 1
set_value "Message text" "Call you back"
mm_add_modem || exit 1
start_daemon
watching "$MM_MODEM_PATH" || exit 1
mm_play_call_bg "$MM_MODEM" "$here/calls/gives_up.call"
call_rings() {
  local call
  for call in $(mm_call_paths "$MM_MODEM"); do
    [ "$(mm_prop "$call" call.properties.state)" = ringing-in ] && return 0
  done
  return 1
}
mm_wait_until 10 "the call to ring" call_rings || exit 1
# The call rings for 24 s; the reply is due about 11 s after it appears.
mm_wait_outbox 1 20 || exit 1
check "the reply went out while the call still rang" yes \
  "$(call_rings && echo yes || echo no)"
mm_wait_call || { say "FAIL: the call script did not play"; exit 1; }
outbox_settles_at 1
check "one SMS with the stored text to the caller" \
  "+4917012345678${tab}26${tab}Call you back" "$(records)"
