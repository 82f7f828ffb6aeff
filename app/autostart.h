// "Self-activate after the system reset" on the phone: an XDG autostart
// entry that starts the daemon at login.
#pragma once

#include <string>

namespace autostart {

// ${XDG_CONFIG_HOME:-$HOME/.config}/autostart/vantoreld.desktop; empty when
// neither variable gives an absolute path.
std::string entryPath();

// The entry that runs `program run` at login, `program` quoted as the
// desktop entry's Exec key wants it.
std::string entryText(const std::string& program);

bool isOn();

// Writes the entry for `program` (the folder made when missing) or removes
// it; false when that failed.
bool set(bool on, const std::string& program);

}  // namespace autostart
