// Starting the daemon from the app and saying whether it runs.
#pragma once

#include <string>

#include "platform/linux/daemon_status.h"

// The daemon's program: $VANTOREL_DAEMON when set, else vantoreld on PATH;
// empty when there is none.
std::string daemonProgram();

// Starts `vantoreld run`: through the systemd user manager when the session
// has one that knows vantoreld.service, else as a process of its own that
// outlives the app, its output appended to the state folder's
// vantoreld.log. False with `why` when neither could be done.
bool startDaemon(std::string* why);

// "Daemon: not running", "Daemon: running, watching 1 modem", ...
std::string daemonStatusText(const linuxdev::DaemonStatus& status);
