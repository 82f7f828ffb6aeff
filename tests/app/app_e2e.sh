#!/usr/bin/env bash
# The settings app, driven from outside through its accessibility tree as a
# person would (app_driver.py): types a reply text past its limit, steps the
# rings, turns on the reply when the call is cancelled, opens the main
# number rules, chooses "Only selected below", ticks four categories and
# goes back; then the same for the second reply, with one number unticked
# by hand. The files then hold what the handset's screens store for the
# same steps: cdbase.txt and cdbase2.txt are the shared selection fixture
# byte for byte, and settings.ini is the file the daemon's own commands
# write for the same values. ACTIVATE then starts the daemon, which
# watches the one simulated modem of a real ModemManager, and Quit ends
# it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../modem/mm_env.sh"
. "$here/app_env.sh"
: "${VANTORELD:?set VANTORELD to the vantoreld executable}"
: "${VANTOREL_SETTINGS:?set VANTOREL_SETTINGS to the app}"
export VANTOREL_DAEMON=$VANTORELD

failures=0
say() { echo "[app_e2e] $*"; }
# Expected and actual on lines of their own: some are long or several lines.
check() { # WHAT EXPECTED ACTUAL
  [ "$2" == "$3" ] && { say "ok: $1"; return; }
  say "FAIL: $1"
  printf '  expected: %s\n  actual:   %s\n' "$2" "$3"
  failures=$((failures + 1))
}
# A step the app did not let a person take ends the test: the ones after
# it depend on it.
drv() {
  /usr/bin/python3 "$here/app_driver.py" "$@" || {
    say "FAIL: the app did not let a person do: $*"
    exit 1
  }
}

# The selection file in the folder holds the shared fixture's bytes.
same_as_fixture() { # WHAT FILE
  check "$1" same "$(cmp -s "$folder/$2" "$here/../fixtures/selection/$2" && echo same ||
                     od -c "$folder/$2" 2>&1)"
}
# The rule summary of the page shown, on one line as show prints it.
page_summary() { drv label "only to" | paste -sd ' ' | tr -s ' '; }

status_file() { echo "$XDG_RUNTIME_DIR/vantorel/vantoreld.status"; }
daemon_pid() { sed -n 's/^pid \([0-9]*\)$/\1/p' "$(status_file)" 2>/dev/null; }
# The daemon outlives the app; ended here whatever happened.
stop_started_daemon() {
  local pid
  pid=$(daemon_pid)
  [ -n "$pid" ] && grep -qa vantoreld "/proc/$pid/cmdline" 2>/dev/null &&
    app_end_pid "$pid"
  return 0
}
finish() {
  local status=$?
  if [ "$status" -ne 0 ] && [ -f "$XDG_STATE_HOME/vantorel/vantoreld.log" ]; then
    echo "--- tail of the daemon's log" >&2
    tail -n 15 "$XDG_STATE_HOME/vantorel/vantoreld.log" >&2
  fi
  stop_started_daemon
  (exit "$status")
  app_env_stop
  (exit "$status")
  mm_stop
}

mm_start || exit 1
trap finish EXIT
mm_add_modem || exit 1
app_env_start 360x720 || exit 1

folder=$XDG_CONFIG_HOME/vantorel
contacts=$here/selection_contacts.vcf
"$VANTORELD" set Contacts "$contacts" >/dev/null || { say "FAIL: set Contacts"; exit 1; }
# 22 UTF-16 units (the emoji is two), then more than the 149 a reply keeps.
typed="Grüße aus dem Auto 😀 $(printf 'a%.0s' $(seq 140))"
kept="Grüße aus dem Auto 😀 $(printf 'a%.0s' $(seq 127))"

# Leaks inside GTK at exit are not the app's; the daemon is tested for its
# own elsewhere.
app_start env ASAN_OPTIONS=detect_leaks=0 "$VANTOREL_SETTINGS"
drv --timeout 30 find button ACTIVATE

say "main page: the text, the rings, the reply when I cancel"
drv type text "Reply message text:" "$typed"
drv wait-label "Send Reply after 2 rings"
drv click button "More rings"
drv wait-label "Send Reply after 3 rings"
drv click button "More rings"
drv wait-label "Send Reply after 4 rings"
drv click button "Fewer rings"
drv wait-label "Send Reply after 3 rings"
drv set check "and when I cancel the Call (red phone)" on

say "main number rules: only selected below, four categories"
drv click button "Set number rules"
drv wait-label "Send SMS Reply to:"
drv click check "Only selected below"
drv find check "Only 0 selected below"
drv set check Family on
drv find check "Only 1 selected below"
for category in "Ärzte & Café" "😀 Fans" "€-Kunden"; do
  drv set check "$category" on
done
drv find check "Only 2 selected below"
check "a ticked category's number" on "$(drv state check "Adler Anna, +49 170 1234567")"
check "a number of a ticked category" on "$(drv state check "Cruz Cem, 0171-555")"
check "a number of no ticked category" off "$(drv state check "Brandt Bea, 555 0100")"
drv type text "Search numbers" "555"
drv gone check "Adler Anna, +49 170 1234567"
drv find check "Brandt Bea, 555 0100"
drv find check "Cruz Cem, 0171-555"
drv type text "Search numbers" ""
drv find check "Adler Anna, +49 170 1234567"
drv click button "Save and back"
drv find button "Set number rules"

say "what was stored"
same_as_fixture "cdbase.txt is the fixture's" cdbase.txt
check "no cdbase2.txt: the second rule takes no lists" no \
  "$([ -e "$folder/cdbase2.txt" ] && echo yes || echo no)"
# The same values set through the daemon's commands, in a folder of their
# own: settings.ini must be that file.
expect_settings() { # NAME VALUE...
  (
    export XDG_CONFIG_HOME=$APP_DIR/expected
    while [ $# -gt 0 ]; do
      "$VANTORELD" set "$1" "$2" >/dev/null 2>&1 ||
        { say "FAIL: the daemon's commands refused $1 = $2"; exit 1; }
      shift 2
    done
  ) || exit 1
  check "settings.ini is what the daemon's commands write" same \
    "$(cmp -s "$folder/settings.ini" "$APP_DIR/expected/vantorel/settings.ini" && echo same ||
       diff "$APP_DIR/expected/vantorel/settings.ini" "$folder/settings.ini")"
}
expect_settings Contacts "$contacts" "Message text" "$typed" "Rings number" 3 \
  "Reply when user cancel" 1 "Reply mode" 1
check "the text, cut to 149 units" "Message text=sz:$kept" \
  "$(grep '^Message text=' "$folder/settings.ini")"
summary=$("$VANTORELD" show 2>&1 | grep '^Main reply: ')
check "show's summary" "Main reply: Send Reply after 3 rings, only to 2 selected numbers" "$summary"
check "the page's summary is show's" "${summary#*rings, }" "$(page_summary)"

say "second reply: its text, only selected, two categories less one number"
second_text="Bin ab Montag zurück"
drv click button "Activate Second Message"
drv type text "Second Reply message text:" "$second_text"
drv click button "Set number rules"
drv wait-label "Send Second Reply to:"
drv click check "Only selected below"
drv find check "Only 0 selected"
drv set check "Ärzte & Café" on
drv set check "Жena" on
drv find check "Only 4 selected"
drv set check "Adler Anna, +49 170 1234567" off
drv find check "Only 3 selected"
drv click button "Save and back"
second_summary=$(page_summary)
drv click button ACTIVATE
drv find button "Disactivate Second Message"
same_as_fixture "cdbase2.txt is the fixture's" cdbase2.txt
same_as_fixture "cdbase.txt is kept" cdbase.txt
expect_settings "Second Message" 1 "2 Message text" "$second_text" "2 Reply mode" 1
summary=$("$VANTORELD" show 2>&1 | grep '^Second reply ')
check "show's second summary ends as its page's" "$second_summary" "${summary#*rings, }"

say "ACTIVATE starts the daemon, which watches the modem"
drv click button ACTIVATE
has_pid() { [ -n "$(daemon_pid)" ]; }
mm_wait_until 20 "the daemon's pid in $(status_file)" has_pid || exit 1
pid=$(daemon_pid)
mapfile -d '' argv <"/proc/$pid/cmdline"
check "the daemon runs" "vantoreld run" "${argv[0]##*/} ${argv[1]:-}"
check "in a session of its own" "$pid" "$(ps -o sid= -p "$pid" | tr -d ' ')"
drv --timeout 30 wait-label "Daemon: running, watching 1 modem"
check "Activate" "Activate=dword:00000001" "$(grep '^Activate=' "$folder/settings.ini")"

say "Quit ends it"
drv click button Quit
gone() { ! kill -0 "$pid" 2>/dev/null; }
mm_wait_until 10 "the daemon (pid $pid) to end" gone || failures=$((failures + 1))
check "Activate" "Activate=dword:00000000" "$(grep '^Activate=' "$folder/settings.ini")"

[ "$failures" -eq 0 ] || exit 1
say "passed"
