# "Only selected below" with one ticked number: the delayed reply goes to that
# caller and not to another.
# Rings further apart than the reply's 5 s wait, and no reply at the
# end: only the delayed reply, which follows the rules, can go out.
set_value "Reply when user cancel" 0
set_value "Rings number" 0
set_value "Reply mode" 1
"$VANTORELD" tick main +4917011111111 >/dev/null || { say "FAIL: tick"; exit 1; }
mm_add_modem || exit 1
start_daemon 6000
watching "$MM_MODEM_PATH" || exit 1
mm_play_call "$MM_MODEM" "$here/calls/ticked_caller.call" || exit 1
# ModemManager takes a call that rings at once after another for the same.
mm_wait_until 20 "the first call to end" \
  logged "call from +4917011111111 ended" || exit 1
mm_play_call "$MM_MODEM" "$here/calls/other_caller.call" || exit 1
outbox_settles_at 1
check "the other caller was heard" yes \
  "$(logged "incoming call from +4917022222222" && echo yes || echo no)"
check "only the ticked caller is answered" \
  "+4917011111111${tab}26${tab}Call you back" "$(records)"
