/*
 * Derives the program's per-user configuration paths from the XDG base directory rules. An
 * absolute variable is taken as it is, and otherwise the path falls back under an absolute HOME.
 * An empty string at any step means no usable location.
 */
#include "platform/linux/config_folder.h"

#include <glib.h>

#include <cstdlib>

namespace linuxdev {

std::string xdgFolder(const char* variable, const char* underHome) {
  const char* xdg = std::getenv(variable);
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::string(home) + "/" + underHome;
  return std::string();
}

std::string configFolder() {
  const std::string base = xdgFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base + "/vantorel";
}

std::string inConfigFolder(const char* name) {
  const std::string folder = configFolder();
  return folder.empty() ? folder : folder + "/" + name;
}

bool makeConfigFolder() {
  const std::string folder = configFolder();
  // An existing folder counts as success; 0700 gives access to the owner only.
  return !folder.empty() && g_mkdir_with_parents(folder.c_str(), 0700) == 0;
}

}  // namespace linuxdev
