# The contacts of the session's address book (a private evolution-data-
# server, filled through libebook): show lists their rows and categories,
# and Plasma's nested folder of vCard files gives the same listing. Under
# "Only selected below" with Family ticked, a call from a Family contact's
# number, shown by the network in international form, gets the main text
# and one from a Friends contact nothing. A
# contact added while the daemon runs is read at once, without a change of
# any file, and as a member of the ticked Family it is answered at its next
# call.
eds_start || exit 1
eds_contacts add <<'CONTACTS' || { say "FAIL: adding contacts"; exit 1; }
Anna|Becker|030 4412 7788||+4930555001||+4917011111111||Family,Work
Carl|Dorn|||||+4917033333333|+4917044444444|Friends
Gerd|Fink|+4940123|+4940456|||||
CONTACTS
rows() { "$VANTORELD" show | grep -E '^  [-x]    [-x]      "[^"]*" "'; }
expected_rows='  -    -      "030 4412 7788" "Becker Anna" "Family,Work"
  -    -      "+4930555001" "Becker Anna" "Family,Work"
  -    -      "+4917011111111" "Becker Anna" "Family,Work"
  -    -      "+4917033333333" "Dorn Carl" "Friends"
  -    -      "+4917044444444" "Dorn Carl" "Friends"
  -    -      "+4940123" "Fink Gerd" ""
  -    -      "+4940456" "Fink Gerd" ""'
check "auto: the address book" yes \
  "$("$VANTORELD" show | grep -qx '  Contacts = auto: the address book of the session (.*' && echo yes || echo no)"
check "show: the address book's rows, family names in order" \
  "$expected_rows" "$(rows)"
check "show: its categories" \
  "Contacts in the address book of the session: 7 numbers, 3 categories" \
  "$("$VANTORELD" show | grep '^Contacts in')"

plasma=$XDG_DATA_HOME/kpeoplevcard
mkdir -p "$plasma/people/b" "$plasma/people/d/f"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Becker;Anna;;;\r\nTEL;TYPE=HOME:030 4412 7788\r\nTEL;TYPE=WORK:+4930555001\r\nTEL;TYPE=CELL:+4917011111111\r\nCATEGORIES:Family,Work\r\nEND:VCARD\r\n' >"$plasma/people/b/anna.vcf"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dorn;Carl;;;\r\nTEL;TYPE=CELL:+4917033333333\r\nTEL;TYPE=CAR:+4917044444444\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n' >"$plasma/people/d/carl.vcf"
printf 'BEGIN:VCARD\r\nVERSION:4.0\r\nN:Fink;Gerd;;;\r\nTEL;TYPE=home:+4940123\r\nTEL;TYPE=home:+4940456\r\nEND:VCARD\r\n' >"$plasma/people/d/f/gerd.vcf"
set_value "Contacts" "$plasma"
check "a nested folder of vCard files: the same listing" \
  "$expected_rows" "$(rows)"
set_value "Contacts" auto

set_value "Rings number" 0
set_value "Reply when user cancel" 0
set_value "Reply mode" 1
"$VANTORELD" tick main Family >/dev/null || { say "FAIL: tick Family"; exit 1; }
call_from() { # NUMBER: one ring, then 7 s until the caller gives up
  printf '0 callerid %s\n0 ring\n7000 end\n' "$1" >"$MM_DIR/$1.call"
  echo "$MM_DIR/$1.call"
}
mm_add_modem || exit 1
start_daemon 6000
watching "$MM_MODEM_PATH" || exit 1
check "the daemon read the address book" yes \
  "$(logged "7 numbers and 3 categories from the address book of the session" && echo yes || echo no)"
from_network() { logged "home region of the numbers: DE (from the network)"; }
mm_wait_until 20 "the network's region" from_network || exit 1
mm_play_call "$MM_MODEM" "$(call_from +493044127788)" || exit 1
outbox_settles_at 1
check "a Family contact's \"030 4412 7788\" called as +49 gets the main text" \
  "+493044127788${tab}26${tab}Call you back" "$(records)"
mm_play_call "$MM_MODEM" "$(call_from +4917033333333)" || exit 1
outbox_settles_at 1
check "a Friends contact's number gets nothing" 1 "$(record_count)"

loads() { grep -c 'vantoreld: "Activate" 1, ' "$daemon_log"; }
more_loads() { [ "$(loads)" -gt "$loaded" ]; }
loaded=$(loads)
echo 'Hanna|Iske|||||0170 5555555||Family' | eds_contacts add ||
  { say "FAIL: adding a contact"; exit 1; }
mm_wait_until 20 "the daemon to read the new contact" more_loads || exit 1
check "the address book's change alone read anew" yes \
  "$(logged "8 numbers and 3 categories from the address book" && echo yes || echo no)"
mm_play_call "$MM_MODEM" "$(call_from +491705555555)" || exit 1
outbox_settles_at 2
check "a contact added while running is answered at its next call" \
  "+491705555555${tab}26${tab}Call you back" "$(records | tail -n 1)"
