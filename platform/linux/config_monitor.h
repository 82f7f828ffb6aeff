// Follows the configuration with file monitors on the main loop, so that the
// daemon sleeps while nothing changes: the folder, its parent (a folder
// deleted and made again is followed), and the contacts: a file that lives
// elsewhere, a folder of vCard files and every folder under it, or the
// address book's change signals.
#pragma once

#include "platform/linux/contact_source.h"

namespace linux_watch {

// From now on, `changed` runs on the loop once a burst of changes (an
// editor's save, a copy) has settled. Loop thread.
void followConfiguration(void (*changed)());

// The contacts to follow too, anew at each load: a file in the folder
// needs no monitor of its own, and a folder's subfolders may have changed.
// Loop thread.
void followContacts(const linuxdev::ContactSource& source);

}  // namespace linux_watch
