# A settings.ini that cannot be read: at start the daemon names file and
# line and fails; while it runs it goes on answering with the last good
# configuration, also while the file is empty or its folder gone, and takes
# the file up again once it is good.
folder=$XDG_CONFIG_HOME/vantorel
settings=$folder/settings.ini
good=$(cat "$settings")
stray_line=$(($(wc -l <"$settings") + 1))
named="settings.ini: line $stray_line: \"a stray line\" is neither"
printf 'a stray line\n' >>"$settings"
timeout 20 "$VANTORELD" run >"$MM_DIR/broken.log" 2>&1
check "started on a broken file: a status other than 0" 1 "$?"
check "started on a broken file: file and line named" yes \
  "$(grep -qF "$named" "$MM_DIR/broken.log" && echo yes || echo no)"

printf '%s\n' "$good" >"$settings"
mm_add_modem || exit 1
start_daemon 1000
watching "$MM_MODEM_PATH" || exit 1
printf 'a stray line\n' >>"$settings"
mm_wait_until 10 "the daemon to name the stray line" logged "$named" || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 1
check "a broken file: answered with the last good text" \
  "+4917012345678${tab}26${tab}Call you back" "$(records)"

: >"$settings"
mm_wait_until 10 "the daemon to pass over the empty file" \
  logged 'settings.ini: holds no "Activate"' || exit 1
mv "$folder" "$folder.away"
mm_wait_until 10 "the daemon to miss the folder" logged "settings.ini: missing" || exit 1
mv "$folder.away" "$folder"
printf '%s\n' "$good" >"$settings"
loads() { grep -c 'vantoreld: "Activate" 1, ' "$daemon_log"; }
loaded=$(loads)
set_value "Message text" "Back soon"
more_loads() { [ "$(loads)" -gt "$loaded" ]; }
mm_wait_until 10 "the daemon to take up the good file" more_loads || exit 1
mm_play_call "$MM_MODEM" "$here/calls/unanswered.call" || exit 1
outbox_settles_at 2
check "the folder back and the file good: the new text" \
  "+4917012345678${tab}18${tab}Back soon" "$(records | tail -n 1)"
