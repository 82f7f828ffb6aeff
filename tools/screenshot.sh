#!/usr/bin/env bash
# Makes the README's pictures: docs/screen-107.png to docs/screen-110.png,
# the four screens on a 240x320 display, and docs/screen-107-320x240.png and
# docs/screen-107-240x240.png, the main screen on the wide and the short
# display; and docs/handset-and-phone.png, the handset's screen beside the
# phone window with a reply in its inbox; the same way tools/run.sh takes
# its screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
exec env -u DISPLAY bash tools/run.sh --screenshots docs
