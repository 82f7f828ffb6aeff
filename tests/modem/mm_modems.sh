# The simulated modems of the harness, their calls and the outbox (sourced
# by mm_env.sh, whose helpers it uses).
#
#   mm_add_modem
#       Starts a modem simulator on a fresh abstract socket, hands it to
#       ModemManager with the Test interface's SetProfile (plugin
#       "generic"), waits until mmcli lists the modem, enables it and waits
#       until it is registered. Sets MM_MODEM (this harness's number of the
#       modem, 1, 2, ...) and MM_MODEM_PATH (its D-Bus object path).
#   mm_hand_over_modem
#       Only the first half of mm_add_modem: the simulator and SetProfile,
#       then the wait until mmcli lists it (MM_MODEM and MM_MODEM_PATH set).
#       For a program that enables modems itself.
#   mm_enable_modem N
#       Enables modem N and waits until it is registered.
#   mm_play_call N SCRIPT
#       Plays a call script (tools/callscript.h) on modem N and returns when
#       its last step is done. At a `connect` step it accepts the ringing
#       call through ModemManager (mmcli --accept), as the phone's own
#       interface does when the person answers.
#   mm_play_call_bg N SCRIPT / mm_wait_call
#       The same in the background (its PID in MM_CALL_PID), so a test can
#       watch the call meanwhile; mm_wait_call waits for it and returns its
#       status.
#   mm_sim N COMMAND...
#       Sends one control line to modem N's simulator
#       (docs/modem-simulator.md), e.g. `mm_sim 1 ring`.
#   mm_remove_modem N
#       Unplugs modem N: stops its simulator, makes ModemManager let go of
#       the device (see the function) and waits until mmcli no longer lists
#       the modem.
#   mm_call_paths N / mm_sms_paths N
#       The D-Bus paths of modem N's call or SMS objects, one a line
#       (nothing when there are none).
#   mm_prop PATH KEY
#       One value of `mmcli -K` for a modem (-m), call (-o) or SMS (-s)
#       path, e.g. `mm_prop "$call" call.properties.state`.
#   mm_outbox
#       The outbox file all simulators append the SMS they receive to
#       (docs/sms-outbox.md); $MM_OUTBOX. It exists from the first SMS on.
#   mm_modem_outbox N
#       With MM_OUTBOX_PER_MODEM=1 set before the modem is added, modem N's
#       simulator writes an outbox of its own ($MM_DIR/outboxN.txt), so a
#       test sees which modem sent what; otherwise the shared one.
#   mm_outbox_count / mm_wait_outbox COUNT [SECONDS]
#       The number of records in the outbox; waiting (15 s by default)
#       until it holds at least COUNT.

mm_sim_pid=()       # by modem number
mm_sim_control=()
mm_sim_events=()
mm_sim_socket=()
mm_modem_path=()
mm_modem_enabled=()

mm_modem_listed() {
  local list
  list=$(mmcli -L 2>/dev/null)
  [[ $list == *"$1 "* ]]
}

# The object paths of one kind in an mmcli output, one a line; nothing
# (and success) when there are none.
mm_paths_in() { grep -o "/org/freedesktop/ModemManager1/$1/[0-9]*" || true; }

# The modem paths mmcli lists now.
mm_modems() { mmcli -L 2>/dev/null | mm_paths_in Modem; }

# Refuses a modem number that mm_add_modem did not give.
mm_known() {
  [ -n "${mm_sim_pid[$1]:-}" ] && return 0
  mm_say "no modem $1 was added"
  return 1
}

# Where modem N's simulator writes the SMS it receives.
mm_modem_outbox() {
  if [ "${MM_OUTBOX_PER_MODEM:-0}" = 1 ]; then
    echo "$MM_DIR/outbox$1.txt"
  else
    echo "$MM_OUTBOX"
  fi
}

mm_hand_over_modem() {
  local n=$(( ${#mm_sim_pid[@]} + 1 ))
  local name="abstract:vantorel-$$-$RANDOM-$n"
  local events=$MM_DIR/modem$n.events control=$MM_DIR/modem$n.control
  "$MM_SIMULATOR" "$name" --outbox "$(mm_modem_outbox "$n")" --control "$control" \
    >"$events" 2>"$MM_DIR/modem$n.log" &
  local pid=$!
  mm_pids+=("$pid")
  mm_sim_pid[n]=$pid
  mm_sim_events[n]=$events
  mm_sim_control[n]=$control
  mm_sim_socket[n]=$name
  mm_listening() {
    grep -qs '^listening' "$events" && return 0
    mm_alive "$pid" && return 1
    mm_say "simulator $n ended before it listened (see $MM_DIR/modem$n.log)"
    return 2
  }
  local status=0
  mm_wait_until 10 "simulator $n to listen" mm_listening || status=$?
  [ "$status" -eq 0 ] || return 1
  mm_set_profile "$n"
}

# Hands simulator N's socket to ModemManager and waits for its modem.
mm_set_profile() {
  local n=$1 before
  before=$(mm_modems)
  dbus-send --system --print-reply --dest=org.freedesktop.ModemManager1 \
    /org/freedesktop/ModemManager1 org.freedesktop.ModemManager1.Test.SetProfile \
    "string:vantorel-sim-$$-$n" string:generic "array:string:${mm_sim_socket[n]}" >/dev/null ||
    { mm_say "SetProfile failed for ${mm_sim_socket[n]}"; return 1; }
  local path=""
  mm_new_modem() {
    path=$(mm_modems | { grep -vxF -f <(printf '%s\n' "$before") || true; } | sed -n 1p)
    [ -n "$path" ]
  }
  mm_wait_until 60 "ModemManager to list modem $n" mm_new_modem || return 1
  mm_modem_path[n]=$path
  MM_MODEM=$n
  MM_MODEM_PATH=$path
}

# After ModemManager started again: every modem whose simulator runs is
# handed over again, and enabled again when it was.
mm_hand_over_again() {
  local last=$MM_MODEM n
  for n in "${!mm_sim_pid[@]}"; do
    mm_alive "${mm_sim_pid[n]}" || continue
    mm_set_profile "$n" || return 1
    if [ "${mm_modem_enabled[n]:-0}" = 1 ]; then mm_enable_modem "$n" || return 1; fi
  done
  if [ -n "$last" ]; then
    MM_MODEM=$last
    MM_MODEM_PATH=${mm_modem_path[last]}
  fi
}

mm_enable_modem() {
  mm_known "$1" || return 1
  local path=${mm_modem_path[$1]}
  mm_wait_until 30 "modem $1 to be enabled" mmcli -m "$path" -e >/dev/null 2>&1 || return 1
  mm_registered() { [ "$(mm_prop "$path" modem.generic.state)" = registered ]; }
  mm_wait_until 30 "modem $1 to be registered" mm_registered || return 1
  mm_modem_enabled[$1]=1
}

mm_add_modem() {
  mm_hand_over_modem && mm_enable_modem "$MM_MODEM"
}

mm_prop() {
  local option=-m
  case "$1" in
    */Call/*) option=-o ;;
    */SMS/*) option=-s ;;
  esac
  local all
  all=$(mmcli "$option" "$1" -K 2>/dev/null) || true
  sed -n "s|^$2 *: *||p" <<<"$all" | sed -n 1p
}

mm_call_paths() {
  mm_known "$1" || return 1
  mmcli -m "${mm_modem_path[$1]}" --voice-list-calls 2>/dev/null | mm_paths_in Call
}

mm_sms_paths() {
  mm_known "$1" || return 1
  mmcli -m "${mm_modem_path[$1]}" --messaging-list-sms 2>/dev/null | mm_paths_in SMS
}

mm_sim() {
  local n=$1
  shift
  mm_known "$n" || return 1
  if ! mm_alive "${mm_sim_pid[$n]}"; then
    mm_say "simulator $n is not running"
    return 1
  fi
  # Bounded: the FIFO's open would wait for ever if the reader had gone.
  timeout 5 bash -c 'printf "%s\n" "$2" >"$1"' _ "${mm_sim_control[$n]}" "$*"
}

# Accepts the ringing incoming call of modem N, once ModemManager has one.
mm_accept_call() {
  local n=$1 call=""
  mm_ringing_call() {
    local c
    for c in $(mm_call_paths "$n"); do
      if [ "$(mm_prop "$c" call.properties.state)" = ringing-in ]; then
        call=$c
        return 0
      fi
    done
    return 1
  }
  mm_wait_until 10 "a ringing call on modem $n to accept" mm_ringing_call || return 1
  mmcli -o "$call" --accept >/dev/null || { mm_say "accepting $call failed"; return 1; }
}

mm_play_call() {
  local n=$1 script=$2
  mm_known "$n" || return 1
  if [ ! -r "$script" ]; then
    mm_say "cannot read the call script $script"
    return 1
  fi
  script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
  # The script's own length, plus time for ModemManager to follow it.
  local total
  total=$(awk '$1 ~ /^[0-9]+$/ { ms += $1 } END { print int(ms / 1000) }' "$script")
  local events=${mm_sim_events[$n]}
  local seen
  seen=$(wc -l <"$events")
  mm_sim "$n" play "$script" || return 1
  local end=$((SECONDS + total + 30)) line
  while [ $SECONDS -lt $end ]; do
    while IFS= read -r line; do
      seen=$((seen + 1))
      case "$line" in
        "connect "*) mm_accept_call "$n" || return 1 ;;
        "done $script") return 0 ;;
        "error "*)
          mm_say "simulator $n: ${line#error }"
          return 1 ;;
      esac
    done < <(tail -n +"$((seen + 1))" "$events")
    mm_alive "${mm_sim_pid[$n]}" || { mm_say "simulator $n ended during the call"; return 1; }
    sleep 0.1
  done
  mm_say "timed out playing $script on modem $n"
  return 1
}

mm_play_call_bg() {
  (
    trap - EXIT INT TERM
    mm_play_call "$@"
  ) &
  MM_CALL_PID=$!
  mm_pids+=("$MM_CALL_PID")
}

mm_wait_call() { wait "$MM_CALL_PID"; }

mm_remove_modem() {
  mm_known "$1" || return 1
  local n=$1 pid=${mm_sim_pid[$1]} path=${mm_modem_path[$1]}
  local device
  device=$(mm_prop "$path" modem.generic.device)
  if mm_alive "$pid"; then
    kill "$pid"
    mm_wait_until 10 "simulator $n to stop" eval '! mm_alive '"$pid" || return 1
  fi
  wait "$pid" 2>/dev/null || true
  # Without udev nobody reports the unplugging, and ModemManager keeps a
  # virtual modem whose socket closed. Inhibiting the device closes it;
  # the inhibition ends with dbus-send, and ModemManager then builds the
  # modem again from its port, which fails for good with nobody listening.
  dbus-send --system --print-reply --dest=org.freedesktop.ModemManager1 \
    /org/freedesktop/ModemManager1 org.freedesktop.ModemManager1.InhibitDevice \
    "string:$device" boolean:true >/dev/null ||
    { mm_say "could not inhibit $device"; return 1; }
  mm_wait_until 30 "ModemManager to drop modem $n" eval '! mm_modem_listed '"$path"
}

mm_outbox() { echo "$MM_OUTBOX"; }

mm_outbox_count() {
  if [ -f "$MM_OUTBOX" ]; then wc -l <"$MM_OUTBOX"; else echo 0; fi
}

mm_wait_outbox() {
  local count=$1 seconds=${2:-15}
  mm_outbox_has() { [ "$(mm_outbox_count)" -ge "$count" ]; }
  mm_wait_until "$seconds" "$count record(s) in the outbox" mm_outbox_has
}
