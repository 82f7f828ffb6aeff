#!/usr/bin/env bash
# The daemon's configuration commands against a private XDG_CONFIG_HOME:
# what they print, the limits of set, the tick rules of tick and untick,
# and the files they leave. Usage: commands.sh PATH/TO/vantoreld
set -uo pipefail

daemon=$1
home=$(mktemp -d /tmp/vantoreld-test-XXXXXX)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home
# No address book and no Plasma folder: the contacts are in the folder.
export XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home
unset DBUS_SESSION_BUS_ADDRESS
folder=$home/vantorel
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# check NAME RC PATTERN -- ARGS...: runs the daemon with ARGS and expects
# exit status RC and a line of its output (stdout and stderr) that matches
# the extended regular expression PATTERN.
check() {
  local name=$1 rc=$2 pattern=$3
  shift 4
  local out status
  out=$("$daemon" "$@" 2>&1)
  status=$?
  if [ "$status" != "$rc" ]; then
    fail "$name: exit $status, expected $rc; output:"$'\n'"$out"
  elif ! grep -Eq -- "$pattern" <<<"$out"; then
    fail "$name: no line matches /$pattern/ in:"$'\n'"$out"
  fi
}

# same_file NAME FILE BYTES: FILE in the folder holds exactly BYTES
# (printf format).
same_file() {
  local expected
  expected=$(printf "$3" | od -An -c)
  local actual
  actual=$(od -An -c "$folder/$2" 2>/dev/null)
  [ "$actual" == "$expected" ] || fail "$1: $2 holds"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
}

fresh() {
  rm -rf "$folder"
}

# Four people; Carl and Gerd share a number, Gerd has no category.
with_contacts() {
  fresh
  mkdir -p "$folder"
  cat >"$folder/contacts.vcf" <<'CARDS'
BEGIN:VCARD
VERSION:3.0
N:Berg;Anna;;;
TEL;TYPE=CELL:+49 170 1111
TEL;TYPE=HOME:030 2222
CATEGORIES:Family,Work
END:VCARD
BEGIN:VCARD
VERSION:3.0
N:Dorn;Carl;;;
TEL;TYPE=CELL:0171 3333
CATEGORIES:Family
END:VCARD
BEGIN:VCARD
VERSION:3.0
N:Fink;Eva;;;
TEL;TYPE=WORK:+48 22 4444
CATEGORIES:Friends
END:VCARD
BEGIN:VCARD
VERSION:3.0
N:;Gerd;;;
TEL;TYPE=CELL:0171 3333
END:VCARD
CARDS
}

# --- usage
check "no command" 2 '^usage: vantoreld' --
check "unknown command" 2 '^usage: vantoreld' -- frobnicate
check "set without a value" 2 '^usage: vantoreld' -- set "Rings number"
check "help" 0 'untick KIND WHAT' -- --help

# --- show and set on a fresh folder
fresh
check "show with nothing stored" 0 '^  2 Reply mode = 3$' -- show
check "show without contacts" 0 'contacts.vcf: cannot be read$' -- show
[ -e "$folder/settings.ini" ] && fail "show wrote the key file"

check "set rings" 0 '^  Rings number = 5$' -- set "Rings number" 5
grep -qx 'Rings number=dword:00000005' "$folder/settings.ini" ||
  fail "set rings: not in the key file"
check "set a name in other letter case" 0 '^  Reply mode = 2$' -- set "reply MODE" 2
before=$(cat "$folder/settings.ini")
check "rings above 5" 1 'takes 0 to 5' -- set "Rings number" 6
check "rings below 0" 1 'takes 0 to 5' -- set "Rings number" -1
check "rings not a number" 1 'takes 0 to 5' -- set "Rings number" 3x
check "rings with a blank" 1 'takes 0 to 5' -- set "Rings number" " 3"
check "rings empty" 1 'takes 0 to 5' -- set "Rings number" ""
check "second rings above 5" 1 'takes 0 to 5' -- set "2 Rings number" 9
check "flag of 2" 1 'takes 0 or 1' -- set Activate 2
check "main mode 3" 1 'takes 0 \(any numbers\)' -- set "Reply mode" 3
check "second mode 0" 1 'takes 1 \(only selected\)' -- set "2 Reply mode" 0
check "second mode 5" 1 'takes 1 \(only selected\)' -- set "2 Reply mode" 5
check "no such setting" 1 'no setting "Ring number"' -- set "Ring number" 2
check "a text that is not UTF-8" 1 'not UTF-8' -- set "Message text" $'\xff\xfe'
[ "$(cat "$folder/settings.ini")" == "$before" ] ||
  fail "a refused set changed the key file"

check "second mode 4" 0 '^  2 Reply mode = 4$' -- set "2 Reply mode" 4
long=$(printf 'a%.0s' $(seq 200))
check "a long text is cut" 0 'cut to 149 of its 200 characters' -- set "Message text" "$long"
check "and kept cut" 0 "^  Message text = \"$(printf 'a%.0s' $(seq 149))\"\$" -- show
check "no half character at the cut" 0 "^  2 Message text = \"$(printf 'b%.0s' $(seq 148))\"\$" \
  -- set "2 Message text" "$(printf 'b%.0s' $(seq 148))😀"
check "line breaks show escaped" 0 '^  Message text = "Grüße 😀\\n\\"Bernd\\""$' \
  -- set "Message text" $'Grüße 😀\n"Bernd"'

# --- a key file that cannot be read: every command names file and line,
# fails, and shows or writes nothing
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zerv\\QRL]\nActivate=dword:00000001\nnot a line\n' >"$folder/settings.ini"
broken="settings.ini: line 3: \"not a line\" is neither"
check "set on a broken key file" 1 "$broken" -- set Activate 1
check "set [Daemon] on a broken key file" 1 "$broken" -- set RingIntervalMs 5000
check "tick on a broken key file" 1 "$broken" -- tick main Family
check "show on a broken key file" 1 "$broken" -- show
"$daemon" show 2>/dev/null | grep -q 'Activate' && fail "show printed settings of a broken key file"
grep -q 'not a line' "$folder/settings.ini" || fail "the broken key file was overwritten"
printf '[Daemon]\nRingIntervalMs=5000\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zerv\\QRL]\nActivate=dword:1x\n' >"$folder/settings.ini"
check "show names a stored value it cannot read" 1 'line 4: "Activate" is none of' -- show

# --- the daemon's own keys in [Daemon]
fresh
check "no text stored: show names the default" 0 '^    \(none stored: replies carry the default "Sorry I couldn' -- show
check "2 Rings number is used by nothing" 0 'used by nothing' -- show
check "ring interval by default" 0 '^  RingIntervalMs = 3000 \(the default' -- show
check "set the ring interval" 0 '^  RingIntervalMs = 60000$' -- set ringintervalms 60000
check "set the reply cap" 0 '^  MaxRepliesPerHour = 1$' -- set MaxRepliesPerHour 1
check "the contacts by default" 0 "^  Contacts = auto: $folder/contacts.vcf \(" -- show
mkdir -p "$XDG_DATA_HOME/kpeoplevcard"
check "auto: the Plasma folder once it exists" 0 "^  Contacts = auto: the vCard files under $XDG_DATA_HOME/kpeoplevcard \(" -- show
rm -r "$XDG_DATA_HOME/kpeoplevcard"
check "set the contacts file" 0 '^  Contacts = phone.vcf$' -- set Contacts phone.vcf
check "show them" 0 "^  Contacts = phone.vcf: $folder/phone.vcf \(" -- show
check "set the address book" 0 '^  Contacts = eds$' -- set Contacts eds
check "an address book without a session bus cannot be read" 0 '^Contacts in the address book of the session: cannot be read$' -- show
mkdir -p "$home/cards"
check "set a folder" 0 "^  Contacts = $home/cards\$" -- set Contacts "$home/cards"
check "a folder's files" 0 "^Contacts in the vCard files under $home/cards: 0 numbers" -- show
"$daemon" set Contacts phone.vcf >/dev/null
check "show the cap" 0 '^  MaxRepliesPerHour = 1 \(replies' -- show
before=$(cat "$folder/settings.ini")
check "ring interval below its limit" 1 'RingIntervalMs: it takes 100 to 60000' -- set RingIntervalMs 99
check "ring interval above its limit" 1 'RingIntervalMs: it takes 100 to 60000' -- set RingIntervalMs 60001
check "reply cap of 0" 1 'MaxRepliesPerHour: it takes 1 to 1000' -- set MaxRepliesPerHour 0
check "reply cap above its limit" 1 'MaxRepliesPerHour: it takes 1 to 1000' -- set MaxRepliesPerHour 1001
check "an empty contacts file name" 1 'Contacts: it takes auto, eds, or a folder or file name' -- set Contacts ""
[ "$(cat "$folder/settings.ini")" == "$before" ] ||
  fail "a refused [Daemon] value changed the key file"
printf '[Daemon]\nRingIntervalMs=50\n' >"$folder/settings.ini"
check "show names a [Daemon] value outside its limits" 1 'line 2: RingIntervalMs "50" is not 100 to 60000' -- show
check "set mends it" 0 '^  RingIntervalMs = 100$' -- set RingIntervalMs 100
check "and show is content" 0 '^  RingIntervalMs = 100 \(ms' -- show
# The locale's territory, without asking this shell to switch to it.
printf '#!/bin/sh\nLC_ALL=fr_FR.UTF-8 exec "%s" "$@"\n' "$daemon" >"$home/in-french"
chmod +x "$home/in-french"
daemon=$home/in-french check "the home region from the locale" 0 '^Home region of the numbers: FR \(from the locale' -- show
check "set the home region" 0 '^  Region = AT$' -- set Region at
daemon=$home/in-french check "Region= before the locale" 0 '^Home region of the numbers: AT \(from Region= in \[Daemon\]' -- show
check "a region that is none" 1 'Region: it takes a two-letter region code' -- set Region Austria
printf '[Daemon]\nRegion=XX\n' >"$folder/settings.ini"
check "show names a Region it cannot use" 1 'line 2: Region "XX" is no two-letter region code' -- show

# --- tick and untick
with_contacts
check "show the contacts" 0 ': 5 numbers, 3 categories$' -- show
check "tick under a rule without lists" 1 'does not use the ticks' -- tick main Family
[ -e "$folder/cdbase.txt" ] && fail "a refused tick wrote cdbase.txt"
check "a bad kind" 2 'KIND is main or second' -- tick third Family

check "main mode 1" 0 'Reply mode = 1' -- set "Reply mode" 1
check "tick a category" 0 '^ticked category "Family" for the main reply: only to 3 selected numbers$' -- tick main family
same_file "a category ticks its numbers" cdbase.txt 'Family;030 2222;+49 170 1111;0171 3333;\r\n'
check "the shared number comes back on both rows" 0 'only to 4 selected numbers' -- show
check "tick a second category" 0 'only to 4 selected numbers' -- tick main Friends
same_file "two categories" cdbase.txt 'Family;Friends;030 2222;+49 170 1111;0171 3333;+48 22 4444;\r\n'
check "untick one of them" 0 'only to 1 selected numbers' -- untick main Family
same_file "a category event re-derives the numbers" cdbase.txt 'Friends;+48 22 4444;\r\n'
check "untick a number" 0 'only to 0 selected numbers' -- untick main "+48 22 4444"
same_file "a number on its own" cdbase.txt 'Friends;\r\n'
before=$(od -c "$folder/cdbase.txt")
check "neither a category nor a number" 1 'no category or number "Nobody"' -- tick main Nobody
check "an empty name" 1 'no category or number ""' -- tick main ""
[ "$(od -c "$folder/cdbase.txt")" == "$before" ] || fail "a refused tick changed cdbase.txt"

check "the second rule starts without lists" 1 'does not use the ticks' -- tick second "+48 22 4444"
check "second mode 2" 0 '2 Reply mode = 2' -- set "2 Reply mode" 2
check "tick a number for the second reply" 0 'any numbers excl. 1 selected' -- tick second "030 2222"
same_file "the second file" cdbase2.txt '030 2222;\r\n'
same_file "the main file untouched" cdbase.txt 'Friends;\r\n'
check "show the ticks of both" 0 '^  x    -      "Friends"' -- show
check "show the second tick" 0 '^  -    x      "030 2222"' -- show

rm "$folder/contacts.vcf"
check "tick without contacts" 1 'contacts.vcf: cannot be read' -- tick main Family
same_file "nothing written without contacts" cdbase.txt 'Friends;\r\n'

# --- many ticks, one command each: every one is kept
fresh
mkdir -p "$folder"
for i in $(seq 1000 1199); do
  printf 'BEGIN:VCARD\nVERSION:3.0\nN:P%s;;;;\nTEL;TYPE=CELL:+49 170 1%s\nEND:VCARD\n' \
    "$i" "$i"
done >"$folder/contacts.vcf"
check "main mode 1 for many ticks" 0 'Reply mode = 1' -- set "Reply mode" 1
for i in $(seq 1000 1199); do
  "$daemon" tick main "+49 170 1$i" >/dev/null 2>&1 || fail "tick number $i"
done
check "200 ticks shown" 0 'only to 200 selected numbers' -- show
[ "$(tr ';' '\n' <"$folder/cdbase.txt" | grep -c '^+49 170 1')" == 200 ] ||
  fail "200 ticks: cdbase.txt does not hold 200 numbers"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all daemon command cases pass"
