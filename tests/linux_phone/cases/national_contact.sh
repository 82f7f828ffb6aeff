# A contact written as dialled at home, "030 4412 7788", ticked under "Only
# selected below", is answered when the network shows her in international
# form; under "Only foreign" she is no foreigner, as the network's country
# (the simulator's operator, 26299) is hers, while a caller from abroad
# gets the second text.
cat >"$XDG_CONFIG_HOME/vantorel/contacts.vcf" <<'VCF'
BEGIN:VCARD
VERSION:3.0
N:Becker;Anna;;;
TEL;TYPE=HOME:030 4412 7788
END:VCARD
VCF
set_value "Reply when user cancel" 0
set_value "Rings number" 0
set_value "Reply mode" 1
set_value "Second Message" 1
set_value "2 Reply mode" 4
set_value "2 Message text" "Abroad"
"$VANTORELD" tick main "030 4412 7788" >/dev/null || { say "FAIL: tick"; exit 1; }
mm_add_modem || exit 1
start_daemon 6000
watching "$MM_MODEM_PATH" || exit 1
from_network() { logged "home region of the numbers: DE (from the network)"; }
mm_wait_until 20 "the network's region" from_network || exit 1
check "show names it too" \
  "Home region of the numbers: DE (from the network, operator 26299)" \
  "$("$VANTORELD" show | grep '^Home region')"
mm_play_call "$MM_MODEM" "$here/calls/anna_international.call" || exit 1
# ModemManager takes a call that rings at once after another for the same.
mm_wait_until 20 "her call to end" logged "call from +493044127788 ended" ||
  exit 1
mm_play_call "$MM_MODEM" "$here/calls/caller_abroad.call" || exit 1
outbox_settles_at 2
check "the contact and the caller from abroad are answered" \
  "+493044127788${tab}26${tab}Call you back"$'\n'"+442079460958${tab}12${tab}Abroad" \
  "$(records)"
