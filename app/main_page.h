// The main page: the reply text, its timing and rules, the second message,
// the start at login, the daemon's state, ACTIVATE and Quit.
#pragma once

#include <gtk/gtk.h>

#include "platform/linux/daemon_status.h"

// `canStore` false leaves only what stores nothing usable (the file could
// not be read).
GtkWidget* mainPageNew(bool canStore);

// Shows the settings as they are now; `afterRules` when the main rules page
// was just left.
void mainPageRefresh(bool afterRules);

void mainPageShowDaemon(const linuxdev::DaemonStatus& status);
