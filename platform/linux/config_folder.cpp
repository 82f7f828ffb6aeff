#include "platform/linux/config_folder.h"

#include <glib.h>

#include <cstdlib>

namespace linuxdev {

std::string configFolder() {
  // The XDG rules: a relative XDG_CONFIG_HOME is ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/vantorel";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::string(home) + "/.config/vantorel";
  return std::string();
}

std::string inConfigFolder(const char* name) {
  const std::string folder = configFolder();
  return folder.empty() ? folder : folder + "/" + name;
}

bool makeConfigFolder() {
  const std::string folder = configFolder();
  return !folder.empty() && g_mkdir_with_parents(folder.c_str(), 0700) == 0;
}

}  // namespace linuxdev
