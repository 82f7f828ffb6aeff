// One look at settings.ini for a command or a load of the daemon: while it
// is open the registry and the contacts file's name read this one copy, so
// the file is parsed once and written at most once (commit). Without GLib
// in the header, for the daemon.
#pragma once

#include <memory>
#include <string>

namespace linuxdev {

class KeyFileBatch;

class SettingsFile {
 public:
  SettingsFile();
  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  static std::string path();
  bool missing() const;
  // Why the file cannot be used (unreadable, or refused by the parser, with
  // the line); empty when it can.
  const std::string& problem() const;

  // A value of [Daemon] as written, escapes undone, and its line; false
  // when there is none.
  bool daemonValue(const char* key, std::string* value, int* line) const;
  void setDaemonValue(const char* key, const std::string& value);
  // The line of one of the reply settings' values; 0 when there is none.
  int settingLine(const char* name) const;

  // Writes the file when anything changed; false when that failed.
  bool commit();

 private:
  std::unique_ptr<KeyFileBatch> batch_;
};

}  // namespace linuxdev
