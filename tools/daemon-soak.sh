#!/usr/bin/env bash
# Soak of the Linux phone's daemon: places N calls (default 1000) through
# the real ModemManager with a simulated modem (tests/modem/mm_env.sh) and
# the optimised vantoreld, each from a number of its own (identification,
# one ring, end) with "Reply when user cancel" on, so each gets one reply;
# each call is deleted once it is over, as the phone's call app does.
# Before and after it prints the daemon's resident memory, open descriptors
# and threads, ModemManager's SMS objects and the outbox's records, distinct
# destinations and wrong texts; then the daemon's wake-ups (context switches
# of all its threads) and CPU time over 60 s with the modem and no call.
# Fails on a missing, duplicated or misaddressed reply, never on a time.
#
#   tools/daemon-soak.sh [N]
#
# N is at most 1000, the highest cap on replies an hour.
set -uo pipefail
cd "$(dirname "$0")/.."

calls=${1:-1000}
[[ "$calls" =~ ^[1-9][0-9]{0,2}$|^1000$ ]] ||
  { echo "usage: tools/daemon-soak.sh [N], N from 1 to 1000" >&2; exit 2; }

build=build/release
cmake --preset release >/dev/null || exit 1
cmake --build --preset release --target vantoreld modem_simulator || exit 1
export MM_SIMULATOR=$PWD/$build/tools/modem_simulator/modem_simulator
vantoreld=$PWD/$build/daemon/vantoreld
. tests/modem/mm_env.sh

name=daemon-soak
say() { echo "[$name] $*"; }
failed=0
fail() { say "FAIL: $*"; failed=1; }

mm_start || exit 1
mm_add_modem || exit 1

export XDG_CONFIG_HOME=$MM_DIR/config
for setting in "Activate=1" "Reply when user cancel=1" "Reply mode=0" \
               "Message text=Call you back" "MaxRepliesPerHour=1000"; do
  "$vantoreld" set "${setting%%=*}" "${setting#*=}" >/dev/null ||
    { say "cannot set $setting"; exit 1; }
done
text="Call you back"
log=$MM_DIR/vantoreld.log
: >"$log"
VANTOREL_RING_INTERVAL_MS=500 "$vantoreld" run >>"$log" 2>&1 &
pid=$!
mm_own "$pid"
watching() { grep -qF "watching calls on $MM_MODEM_PATH" "$log"; }
mm_wait_until 20 "the daemon to watch the modem" watching || exit 1

# resident kB, descriptors and threads of the daemon.
process_figures() {
  echo "$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")" \
       "$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 | wc -l)" \
       "$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")"
}
sms_objects() { mm_sms_paths "$MM_MODEM" | wc -l; }
number_of() { printf '+49170%06d' "$1"; }

# records, distinct destinations, wrong texts, then missing, duplicated and
# misaddressed (to a number that never called) replies.
outbox_figures() {
  local outbox
  outbox=$(mm_outbox)
  [ -f "$outbox" ] || outbox=/dev/null
  awk -F'\t' -v n="$calls" -v text="$text" '
    BEGIN { for (k = 0; k < n; k++) called[sprintf("+49170%06d", k)] = 1 }
    { count++
      if (times[$2]++) twice++; else distinct++
      if (!($2 in called)) stranger++
      if ($4 != text || $3 != 2 * length(text)) wrong++ }
    END { for (c in called) if (!(c in times)) missing++
          printf "%d %d %d %d %d %d\n", count, distinct, wrong, missing, twice, stranger }' \
    "$outbox"
}

read -r rss0 fds0 threads0 < <(process_figures)
sms0=$(sms_objects)
read -r records0 distinct0 wrong0 _ < <(outbox_figures)

say "placing $calls calls from $(number_of 0) on: identification, one ring, end"
start=$(date +%s.%N)
for ((k = 0; k < calls; k++)); do
  mm_sim "$MM_MODEM" callerid "$(number_of "$k")" &&
    mm_sim "$MM_MODEM" ring && mm_sim "$MM_MODEM" end || exit 1
  # One call at a time: the next rings once this one's reply is out, or
  # once it is clear that none comes.
  replied() { [ "$(mm_outbox_count)" -gt "$k" ]; }
  mm_wait_until 20 "the reply to $(number_of "$k")" replied 2>/dev/null || true
  # As the phone's call app does once a call is over: without it
  # ModemManager keeps every ended call, and each client's copy of the
  # modem's call list grows with it.
  for call in $(mm_call_paths "$MM_MODEM"); do
    mmcli -m "$MM_MODEM_PATH" --voice-delete-call="$call" >/dev/null 2>&1
  done
  # Past the first calls the figures should stay flat.
  if [ "$k" -eq $((calls / 10)) ]; then
    read -r rssm fdsm threadsm < <(process_figures)
    smsm=$(sms_objects)
    read -r recordsm distinctm wrongm _ < <(outbox_figures)
  fi
done
end=$(date +%s.%N)
sleep 2

read -r rss1 fds1 threads1 < <(process_figures)
sms1=$(sms_objects)
read -r records1 distinct1 wrong1 missing twice stranger < <(outbox_figures)

printf '[%s] %-30s %10s %12s %10s\n' "$name" "" before \
  "after $((calls / 10 + 1))" after \
  "$name" "resident memory (kB)" "$rss0" "$rssm" "$rss1" \
  "$name" "open file descriptors" "$fds0" "$fdsm" "$fds1" \
  "$name" "threads" "$threads0" "$threadsm" "$threads1" \
  "$name" "ModemManager's SMS objects" "$sms0" "$smsm" "$sms1" \
  "$name" "outbox records" "$records0" "$recordsm" "$records1" \
  "$name" "distinct destinations" "$distinct0" "$distinctm" "$distinct1" \
  "$name" "records with a wrong text" "$wrong0" "$wrongm" "$wrong1"
say "calls per second: $(awk -v n="$calls" -v a="$start" -v b="$end" \
  'BEGIN { printf "%.2f", n / (b - a) }')"

# Voluntary and involuntary context switches of every thread, and the
# CPU time in clock ticks (utime + stime).
wakeups() { cat /proc/"$pid"/task/*/status 2>/dev/null |
  awk '/^(non)?voluntary_ctxt_switches:/ { s += $2 } END { print s + 0 }'; }
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat"; }
say "idle for 60 s with the modem and no call"
w0=$(wakeups)
c0=$(cpu_ticks)
sleep 60
w1=$(wakeups)
c1=$(cpu_ticks)
say "wake-ups in 60 s: $((w1 - w0))"
say "CPU time in 60 s: $(( (c1 - c0) * 1000 / $(getconf CLK_TCK) )) ms"

mm_alive "$pid" || fail "the daemon ended during the soak"
[ "$missing" -eq 0 ] || fail "$missing of $calls callers got no reply"
[ "$twice" -eq 0 ] || fail "$twice replies went to a caller that already had one"
[ "$stranger" -eq 0 ] || fail "$stranger replies went to numbers that never called"
[ "$wrong1" -eq 0 ] || fail "$wrong1 replies do not carry the text"
[ "$failed" -eq 0 ] && say "passed"
exit "$failed"
