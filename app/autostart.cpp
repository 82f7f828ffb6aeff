#include "app/autostart.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/config_folder.h"

namespace autostart {

namespace {

// An Exec argument needs quotes when it holds anything but these.
bool isPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-' ||
         c == '_' || c == '+' || c == ',' || c == ':' || c == '@';
}

// Quoted for Exec, then its backslashes doubled again for the key file's
// string escapes, which are undone before Exec is split.
std::string execArgument(const std::string& argument) {
  bool plain = !argument.empty();
  for (const char c : argument) plain = plain && isPlain(c);
  if (plain) return argument;
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '\\')
      quoted += "\\\\\\\\";  // escaped for Exec, then again for the file
    else if (c == '"' || c == '`' || c == '$')
      quoted += std::string("\\\\") + c;
    else if (c == '%')
      quoted += "%%";  // else a field code
    else
      quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string entryPath() {
  const std::string base = linuxdev::xdgFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base + "/autostart/vantoreld.desktop";
}

std::string entryText(const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Vantorel\n"
         "Comment=Answers missed calls by SMS\n"
         "Exec=" + execArgument(program) + " run\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool isOn() {
  const std::string path = entryPath();
  return !path.empty() && access(path.c_str(), F_OK) == 0;
}

bool set(bool on, const std::string& program) {
  const std::string path = entryPath();
  if (path.empty()) return false;
  if (!on) return g_unlink(path.c_str()) == 0 || errno == ENOENT;
  // A line break would end the Exec line.
  if (program.empty() || program.find_first_of("\r\n") != std::string::npos)
    return false;
  gchar* folder = g_path_get_dirname(path.c_str());
  const bool made = g_mkdir_with_parents(folder, 0700) == 0;
  g_free(folder);
  const std::string text = entryText(program);
  // Written beside the old entry and renamed over it, never half.
  return made && g_file_set_contents(path.c_str(), text.data(),
                                     static_cast<gssize>(text.size()),
                                     nullptr);
}

}  // namespace autostart
