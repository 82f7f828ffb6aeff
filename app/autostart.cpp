#include "app/autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

bool makeFolders(const std::string& file) {
  for (size_t slash = file.find('/', 1); slash != std::string::npos;
       slash = file.find('/', slash + 1))
    if (mkdir(file.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  return true;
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
  if (!on) return std::remove(path.c_str()) == 0 || errno == ENOENT;
  // A line break would end the Exec line.
  if (program.empty() || program.find_first_of("\r\n") != std::string::npos ||
      !makeFolders(path))
    return false;
  const std::string fresh = path + ".new";
  std::FILE* out = std::fopen(fresh.c_str(), "w");
  if (out == nullptr) return false;
  const std::string text = entryText(program);
  const bool written =
      std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) {
    std::remove(fresh.c_str());
    return false;
  }
  return std::rename(fresh.c_str(), path.c_str()) == 0;
}

}  // namespace autostart
