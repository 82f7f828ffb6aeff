// The running daemon's status file: one vantoreld holds a lock on it for its
// life and writes what it watches; the settings app reads it.
#pragma once

#include <string>

namespace linuxdev {

struct DaemonStatus {
  bool running;  // a vantoreld holds the lock
  long pid;      // its process id, 0 when none runs
  int modems;    // modems with voice it watches; -1 when it wrote none yet
};

// ${XDG_RUNTIME_DIR}/vantorel/vantoreld.status, else in the state folder
// ${XDG_STATE_HOME:-$HOME/.local/state}/vantorel/; empty when neither is
// known.
std::string daemonStatusPath();

// For `run`: takes the lock for the rest of the process's life. False when
// another vantoreld holds it (its pid in `holder`) or the file cannot be
// made (`holder` 0).
bool claimDaemonStatus(long* holder);

// For `run`, after claimDaemonStatus: the modems with voice watched now.
void publishModemCount(int modems);

// For the settings app: whether a vantoreld holds the file, and what it
// wrote there.
DaemonStatus readDaemonStatus();

}  // namespace linuxdev
