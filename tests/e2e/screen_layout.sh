#!/usr/bin/env bash
# The four screens as the handset shows them. On a 240x320 display every
# shown control of each screen lies inside the screen, and the title and the
# about line are drawn in their own fonts, told apart from the template's
# font by the pixels they set. The templates are laid out for 240x320, so on
# the wide and short displays some controls lie past the edge as on the
# handset; the test prints which (a figure, not a failure).
. "$(dirname "$0")/lib.sh" "$1"

# The templates' font, FONT 8 "Tahoma", at the desktop's 96 dots per inch.
template_font=(Tahoma -11 400)

# CONTROLS WIDTH HEIGHT: the lines of `drv controls` for the shown controls
# that do not lie wholly inside 0..WIDTH x 0..HEIGHT.
outside() {
  awk -v W="$2" -v H="$3" '$7 == "visible" &&
      ($3 < 0 || $4 < 0 || $3 + $5 > W || $4 + $6 > H)' <<<"$1"
}

# ID FACE HEIGHT WEIGHT: the box of the pixels that the control's text sets
# in that font, as WxH+X+Y.
ink_in() {
  drv ink "$@" | awk '{ printf "%dx%d+%d+%d", $3, $4, $1, $2 }'
}

# ID FACE HEIGHT WEIGHT: the control's text on the screen must set the
# pixels it sets in that font, and not those of the template's font.
check_font() {
  local id=$1 font="$2 $3 $4" x y w h want plain got=""
  read -r _ _ x y w h _ < <(drv controls | awk -v id="$id" '$1 == id')
  want=$(ink_in "$@" || true)
  plain=$(ink_in "$id" "${template_font[@]}" || true)
  if [ -z "$want" ] || [ "$want" == "$plain" ]; then
    fail "label $id: cannot tell $font from the template's font ('$want', '$plain')"
    return
  fi
  # A screen opened a moment ago may not have painted yet.
  for _ in $(seq 25); do
    got=$(shot_ink "$x" "$y" "$w" "$h" || true)
    [ "$got" == "$want" ] && break
    sleep 0.2
  done
  expect "label $id drawn in $font (template font: $plain)" "$want" "$got"
}

# Each screen opened from the one before, as a person would; the rules
# screens are left with "Save and back" as they came.
tour() {
  local display=$1 check_bounds=$2 width=${1%x*} height=${1#*x}
  local screen controls off
  for screen in 107 108 109 110; do
    case $screen in
      108) drv click 3 >/dev/null ;;
      109) drv click 1 >/dev/null; drv click 4 >/dev/null ;;
      110) drv click 3 >/dev/null ;;
    esac
    drv rect >/dev/null
    controls=$(drv controls)
    [ -n "$controls" ] || fail "screen $screen: no controls read"
    off=$(outside "$controls" "$width" "$height")
    if [ "$check_bounds" == yes ]; then
      expect "screen $screen at $display: controls outside" "" "$off"
    else
      say "figure: screen $screen at $display: $(grep -c . <<<"$off" || true) of" \
          "$(awk '$7 == "visible"' <<<"$controls" | grep -c .) shown controls lie partly outside"
      [ -z "$off" ] || sed 's/^/    /' <<<"$off"
    fi
    [ "$screen" != 107 ] || [ "$check_bounds" != yes ] || {
      check_font 1028 "Courier New" 22 700
      check_font 1029 Tahoma 11 700
    }
  done
  drv click 1 >/dev/null
  drv click 1023 >/dev/null
}

for display in 240x320 320x240 240x240; do
  reset_state
  start_program "$display"
  if [ "$display" == 240x320 ]; then tour "$display" yes; else tour "$display" no; fi
  stop_prefix
done
finish
