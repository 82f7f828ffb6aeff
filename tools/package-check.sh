#!/usr/bin/env bash
# The package as a phone's user gets it: builds it from the tree
# (tools/package.sh), installs it with apt, checks what it installed with
# the three validators, runs one daemon case under the real ModemManager
# with the installed vantoreld, and starts the installed settings app on a
# private display and session bus. Needs root or sudo; leaves the package
# installed.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "[package-check] $*"; }
fail() { say "FAIL: $*"; exit 1; }

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

bash tools/package.sh
debs=(build/package/vantorel_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package in build/package/, found ${debs[*]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --reinstall "./${debs[0]}"
say "ok: installed ${debs[0]} with apt"

desktop=/usr/share/applications/org.vantorel.Settings.desktop
metainfo=/usr/share/metainfo/org.vantorel.Settings.metainfo.xml
unit=/usr/lib/systemd/user/vantoreld.service
installed=(/usr/bin/vantoreld /usr/bin/vantorel-settings "$unit" "$desktop"
           "$metainfo" /usr/share/icons/hicolor/scalable/apps/org.vantorel.Settings.svg)
listed=$(dpkg -L vantorel)
for f in "${installed[@]}"; do
  grep -qx "$f" <<<"$listed" && [ -e "$f" ] || fail "the package does not install $f"
done
say "ok: the package installs ${installed[*]}"
grep -qx 'ExecStart=/usr/bin/vantoreld run' "$unit" \
  || fail "$unit does not run /usr/bin/vantoreld: $(grep ExecStart "$unit")"
say "ok: the user unit runs /usr/bin/vantoreld run"

desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
say "ok: desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
say "ok: appstreamcli validate --no-net $metainfo"
# Warnings are listed but pass; an error fails.
lintian --fail-on error build/package/vantorel_*.changes \
  || fail "lintian reports errors"
say "ok: lintian: no errors in build/package/vantorel_*.changes"

# The daemon case needs the modem simulator of the native build.
simulator=build/native/tools/modem_simulator/modem_simulator
if [ ! -x "$simulator" ]; then
  cmake --preset native >/dev/null
  cmake --build --preset native --target modem_simulator
fi
VANTORELD=/usr/bin/vantoreld MM_SIMULATOR=$PWD/$simulator \
  bash tests/linux_phone/daemon_e2e.sh unanswered \
  || fail "the unanswered call with the installed vantoreld"
say "ok: the installed vantoreld answered an unanswered call under ModemManager"

# The app on a display and a session bus of its own, with its files in a
# folder of its own.
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
n=69  # the first display number free from here
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 360x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
mkdir -p "$work/config" "$work/data" "$work/state" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime \
  GSETTINGS_BACKEND=memory
# Runs inside the private bus: starts the app, waits for its window, ends
# the app by its process id.
app_shows_window() { # FOLDER
  /usr/bin/vantorel-settings >"$1/app.log" 2>&1 &
  local app=$! window="" geometry=""
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Vantorel$' 2>/dev/null | head -n 1)
    if [ -n "$window" ]; then
      geometry=$(xdotool getwindowgeometry "$window" | grep -o 'Geometry: .*')
      break
    fi
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
  done
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  if [ -z "$window" ]; then
    say "the window \"Vantorel\" did not show; the app said:"
    cat "$1/app.log"
    return 1
  fi
  say "ok: /usr/bin/vantorel-settings showed its window \"Vantorel\" ($window, $geometry)"
}
# The bus and the accessibility services it starts talk on standard error;
# their words matter only when the app fails.
dbus-run-session -- bash -c "$(declare -f say app_shows_window); app_shows_window '$work'" \
  2>"$work/bus.log" || { cat "$work/bus.log"; fail "the installed settings app"; }
say "passed"
