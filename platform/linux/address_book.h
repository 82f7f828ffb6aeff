// The session's address book (the system address book of
// evolution-data-server) through libebook: its contacts for the contact
// store, and a word when they change. Without libebook in the header.
#pragma once

#include <vector>

#include "platform/standin/vcard.h"
#include "platform/types.h"

namespace linux_book {

// Whether the session has a bus to ask: without an address GLib would look
// for one to start under X11.
bool sessionBusKnown();

// Whether the session bus has the address book's service, running or
// startable. Never starts a bus of its own.
bool sessionHasAddressBook();

// Every contact of the book: the two names, the six numbers of the
// import, the categories joined by ",", ordered by family name, given name
// and the book's own id so that the order is stable. E_FAIL when the book
// cannot be reached (logged).
plat::HRESULT readAddressBook(std::vector<vcard::Contact>* contacts);

// From now on `changed` runs on the loop whenever a contact is added,
// changed or removed, or the book's service goes away; null stops it.
// Nothing runs while the book is quiet. Loop thread.
void followAddressBook(void (*changed)());

}  // namespace linux_book
