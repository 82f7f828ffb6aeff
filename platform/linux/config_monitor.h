// Follows the configuration with file monitors on the main loop, so that the
// daemon sleeps while nothing changes: the folder, its parent (a folder
// deleted and made again is followed), and the contacts file when it lives
// elsewhere.
#pragma once

#include <string>

namespace linux_watch {

// From now on, `changed` runs on the loop once a burst of changes (an
// editor's save, a copy) has settled. Loop thread.
void followConfiguration(void (*changed)());

// The contacts file to follow too; one in the folder needs no monitor of
// its own. Loop thread.
void followContactsFile(const std::string& path);

}  // namespace linux_watch
