#!/usr/bin/env bash
# Soak: places N calls (default 10000) through the real program under Wine
# and prints its memory, descriptors and threads, the outbox's figures and
# the calls per second; fails when a reply is missing or duplicated.
#
#   tools/soak.sh [N]
#
# Each call comes from a caller of its own (identification, one ring, end)
# with "Reply when user cancel" on, so each gets one reply. It uses the
# end-to-end tests' prefix of the Windows build (made here when missing), so
# do not run it while those tests run.
set -euo pipefail
cd "$(dirname "$0")/.."

calls=${1:-10000}
[[ "$calls" =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/soak.sh [N]" >&2; exit 2; }

bash tools/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target vantorel phone_emulator screen_driver
build=build/windows
[ -f "$build/e2e-prefix/handset-fonts" ] || bash tests/e2e/make_prefix.sh "$build"
exec bash tests/e2e/soak.sh "$build" "$calls"
