#!/usr/bin/env bash
# Makes the fresh Wine prefix that the end-to-end tests of one run share:
# BUILD_DIR/e2e-prefix, booted once here (about 15 s) rather than per test.
. "$(dirname "$0")/lib.sh" "$1"

stop_prefix
rm -rf "$build/e2e-work"
say "booting $prefix"
bash "$(dirname "$0")/../../tools/wine-prefix.sh" "$prefix" || fail "no prefix"
finish
