# A word to the user after each reply: a reply sent and one the network
# refuses each show one desktop notification on the session's notification
# service (python3-dbusmock's notification_daemon, on a private session bus
# that also holds the address book), naming the caller from the contacts
# and giving the text or the reason; with Notify 0 a reply shows none.
# `vantoreld replies` lists every attempt, one line each.
eds_start || exit 1
echo 'Anna|Becker|||||+4917012345678||Family' | eds_contacts add ||
  { say "FAIL: adding the contact"; exit 1; }
notes=$MM_DIR/notifications.log
/usr/bin/python3 -m dbusmock --session -l "$notes" --template notification_daemon \
  >"$MM_DIR/dbusmock.out" 2>&1 &
mock_pid=$!
mock_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
    grep -q 'boolean true'
}
mm_wait_until 20 "the notification service" mock_up || exit 1
notified() { [ -f "$notes" ] && grep -c ' Notify ' "$notes" || echo 0; }
has_notes() { [ "$(notified)" -ge "$1" ]; }

mm_add_modem || exit 1
start_daemon 1000
watching "$MM_MODEM_PATH" || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
mm_wait_until 10 "a notification" has_notes 1 || exit 1
check "the sent reply: one notification, the name, the number and the text" \
  "1 \"Sent reply to Becker Anna (+4917012345678)\" \"Call you back\"" \
  "$(notified) $(grep ' Notify ' "$notes" | grep -o '"Sent[^"]*" "[^"]*"')"

mm_sim "$MM_MODEM" sms-refuse on || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
mm_wait_until 20 "the refused send in the log" logged "SMS to +4917012345678 not sent" || exit 1
mm_wait_until 10 "a second notification" has_notes 2 || exit 1
sleep 1
why=$(grep -o 'SMS to +4917012345678 not sent: .*' "$daemon_log" | sed 's/^[^:]*: //')
check "the refused reply: one notification, the name, the number and the reason" \
  "2 \"Could not send reply to Becker Anna (+4917012345678)\" \"$why\"" \
  "$(notified) $(grep ' Notify ' "$notes" | grep -o '"Could not[^"]*" "[^"]*"')"

loads() { grep -c 'vantoreld: "Activate" 1, ' "$daemon_log"; }
more_loads() { [ "$(loads)" -gt "$loaded" ]; }
loaded=$(loads)
set_value Notify 0
mm_wait_until 20 "the daemon to load Notify 0" more_loads || exit 1
mm_sim "$MM_MODEM" sms-refuse off || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 2
check "Notify 0: the reply shows no notification" 2 "$(notified)"

check "replies: each attempt, sent or failed and why, with its text" \
  "+4917012345678${tab}Becker Anna${tab}main${tab}sent${tab}${tab}Call you back
+4917012345678${tab}Becker Anna${tab}main${tab}failed${tab}$why${tab}Call you back
+4917012345678${tab}Becker Anna${tab}main${tab}sent${tab}${tab}Call you back" \
  "$("$VANTORELD" replies | cut -f 2-)"
check "replies 1: the last attempt" 1 "$("$VANTORELD" replies 1 | wc -l)"
check "replies with a bad count: status 2" 2 \
  "$("$VANTORELD" replies 0 2>/dev/null; echo $?)"
check "set Notify takes only 0 or 1" 1 \
  "$("$VANTORELD" set Notify 2 2>/dev/null; echo $?)"

kill "$mock_pid" 2>/dev/null
wait "$mock_pid" 2>/dev/null
