// The program's folder under the user's configuration directory: the key
// file, the selection files and, by default, the contacts file live there.
#pragma once

#include <string>

namespace linuxdev {

// ${VARIABLE:-$HOME/UNDER_HOME} by the XDG rules (a relative value is
// ignored); empty when neither variable gives an absolute path.
std::string xdgFolder(const char* variable, const char* underHome);

// ${XDG_CONFIG_HOME:-$HOME/.config}/vantorel, read anew at each call so that
// a test can point it elsewhere; empty when neither variable gives an
// absolute path.
std::string configFolder();

// The folder with `name` in it; empty when there is no folder.
std::string inConfigFolder(const char* name);

// Creates the folder and any missing level above it (mode 0700).
bool makeConfigFolder();

}  // namespace linuxdev
