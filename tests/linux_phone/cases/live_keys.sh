# The keys of [Daemon] take effect while the daemon runs: a new ring
# interval lets the delayed reply go out between two rings, and a change of
# a contacts file outside the folder is followed.
outside=$MM_DIR/elsewhere/phone.vcf
mkdir -p "$(dirname "$outside")"
cp "$here/contacts.vcf" "$outside"
set_value "Contacts" "$outside"
set_value "Reply when user cancel" 0
set_value "Rings number" 0
set_value "Reply mode" 1
set_value "RingIntervalMs" 1000
"$VANTORELD" tick main +4917011111111 >/dev/null || { say "FAIL: tick"; exit 1; }
mm_add_modem || exit 1
# Without the environment's interval, which would override the key file's.
daemon_log=$MM_DIR/vantoreld.log
: >>"$daemon_log"
"$VANTORELD" run >>"$daemon_log" 2>&1 &
daemon_pid=$!
watching "$MM_MODEM_PATH" || exit 1
loads() { grep -c 'vantoreld: "Activate" 1, ' "$daemon_log"; }
more_loads() { [ "$(loads)" -gt "$loaded" ]; }

loaded=$(loads)
set_value "RingIntervalMs" 6000
mm_wait_until 10 "the daemon to load the new interval" more_loads || exit 1
mm_play_call "$MM_MODEM" "$here/calls/ticked_caller.call" || exit 1
outbox_settles_at 1
check "a ring every 6000 ms from the next call: the delayed reply" \
  "+4917011111111${tab}26${tab}Call you back" "$(records)"

# The ticked number leaves the contacts: its caller is no longer selected.
loaded=$(loads)
sed -i 's/+4917011111111/+4917099999999/' "$outside"
mm_wait_until 10 "the daemon to load the changed contacts" more_loads || exit 1
mm_play_call "$MM_MODEM" "$here/calls/ticked_caller.call" || exit 1
outbox_settles_at 1
check "the contacts outside the folder followed: no second reply" 1 \
  "$(record_count)"
