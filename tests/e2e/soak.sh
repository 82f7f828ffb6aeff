#!/usr/bin/env bash
# Soak: N calls (default 10000) through the real program, activated in its
# virtual desktop with "Reply when user cancel" on, each call from a caller
# of its own: identification, one ring, end. Each call's end sends the main
# text. Prints the program's resident memory, descriptors and threads, the
# outbox's records, distinct destinations and wrong texts before and after,
# and the calls per second; fails when a reply is missing, duplicated, goes
# to a caller that never called or carries another text.
#
#   soak.sh BUILD_DIR [N]
. "$(dirname "$0")/lib.sh" "$1"

calls=${2:-10000}
[[ "$calls" =~ ^[1-9][0-9]{0,5}$|^1000000$ ]] ||
  { say "N must be a number of calls from 1 to 1000000"; exit 2; }
prefix_number=+49170

reset_state
cat >"$work/settings.reg" <<'EOF'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Zerv\QRL]
"Reply when user cancel"=dword:00000001
EOF
timeout 30 wine reg import "$(winpath "$work/settings.reg")" >/dev/null 2>&1
start_program 240x320
drv click 1 >/dev/null
drv gone >/dev/null || fail "the screen is still shown after ACTIVATE"
one_icon() { [ "$(tray_count)" == 1 ]; }
wait_until 10 one_icon || fail "no tray icon after ACTIVATE"
expect "Reply when user cancel" 0x1 "$(reg_value "$settings_key" "Reply when user cancel")"
expect "Activate" 0x1 "$(reg_value "$settings_key" Activate)"
[ "$failures" -eq 0 ] || finish

# The program's own Wine process: the one of this prefix whose first word
# is the program's path (explorer's command names the program later on).
program_pid() {
  local p
  for p in /proc/[0-9]*; do
    grep -qxz "WINEPREFIX=$prefix" "$p/environ" 2>/dev/null || continue
    case "$(head -z -n 1 "$p/cmdline" 2>/dev/null | tr -d '\0')" in
      *'\vantorel.exe') echo "${p#/proc/}"; return ;;
    esac
  done
}
pid=$(program_pid)
[ -n "$pid" ] || { fail "the program's process is not found"; finish; }
say "the program's process: $pid, $(head -z -n 1 "/proc/$pid/cmdline" | tr -d '\0')"

# resident kB, descriptors, threads of the program's process.
process_figures() {
  echo "$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")" \
       "$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 | wc -l)" \
       "$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")"
}

# records, distinct destinations, wrong texts, missing, duplicated and
# strangers (replies to a number that did not call) of the outbox.
outbox_figures() {
  [ -f "$outbox" ] || { echo 0 0 0 "$calls" 0 0; return; }
  awk -F'\t' -v calls="$calls" -v prefix="$prefix_number" -v text="$default_text" '
    BEGIN { for (k = 0; k < calls; k++) expected[sprintf("%s%06d", prefix, k)] = 1 }
    { records++
      if (seen[$2]++ == 0) distinct++; else duplicated++
      if (!($2 in expected)) strangers++
      if ($4 != text || $3 != 2 * length(text)) wrong++ }
    END { for (number in expected) if (!(number in seen)) missing++
          print records + 0, distinct + 0, wrong + 0, missing + 0,
                duplicated + 0, strangers + 0 }' "$outbox"
}

read -r rss0 fds0 threads0 < <(process_figures)
read -r records0 distinct0 wrong0 _ < <(outbox_figures)

say "placing $calls calls from ${prefix_number}000000 on: identification, one ring, end"
# Bounded only so that a hung program cannot hold the run for ever.
timeout $((120 + calls / 10)) wine "$emulator" series "$calls" "$prefix_number" \
  --rings 1 --reject-after 0 --wait 10000 >"$work/series.log" 2>&1 && code=0 || code=$?
tr -d '\r' <"$work/series.log" | sed 's/^/  emulator: /'
[ "$code" -eq 0 ] || fail "the emulator ended with exit code $code"

read -r rss1 fds1 threads1 < <(process_figures)
read -r records1 distinct1 wrong1 missing duplicated strangers < <(outbox_figures)

printf '[%s] %-28s %10s %10s\n' "$name" "" before after \
  "$name" "resident memory (kB)" "$rss0" "$rss1" \
  "$name" "open file descriptors" "$fds0" "$fds1" \
  "$name" "threads" "$threads0" "$threads1" \
  "$name" "outbox records" "$records0" "$records1" \
  "$name" "distinct destinations" "$distinct0" "$distinct1" \
  "$name" "records with a wrong text" "$wrong0" "$wrong1"
rate=$(tr -d '\r' <"$work/series.log" | sed -n 's/.*: \([0-9.]*\) calls per second$/\1/p')
say "calls per second: ${rate:-none measured}"

[ "$missing" -eq 0 ] || fail "$missing of $calls callers got no reply"
[ "$duplicated" -eq 0 ] || fail "$duplicated replies went to a caller that already had one"
[ "$strangers" -eq 0 ] || fail "$strangers replies went to numbers that never called"
[ "$wrong1" -eq 0 ] || fail "$wrong1 replies do not carry the main text"
finish
