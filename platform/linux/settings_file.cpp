/*
 * Reads daemon and settings keys from a key file batch that lives as long as the object, giving
 * each value with its line in the file's text. Changes go through a key file use and are saved,
 * and commit() returns the batch's own commit result.
 */
#include "platform/linux/settings_file.h"

#include "platform/linux/key_file.h"
#include "platform/linux/key_file_text.h"

namespace linuxdev {

namespace {
constexpr char kSettingsGroup[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zerv\\QRL";
}  // namespace

SettingsFile::SettingsFile() : batch_(new KeyFileBatch) {}
SettingsFile::~SettingsFile() = default;

std::string SettingsFile::path() { return keyFilePath(); }

bool SettingsFile::missing() const {
  return batch_->keys().state == KeyFileState::missing;
}

const std::string& SettingsFile::problem() const {
  return batch_->keys().problem;
}

// Returns true and fills `value` and `line` when the key is in the daemon group; false leaves both
// untouched.
bool SettingsFile::daemonValue(const char* key, std::string* value,
                               int* line) const {
  GKeyFile* file = batch_->keys().file;
  gchar* raw = g_key_file_get_value(file, kDaemonGroup, key, nullptr);
  if (raw == nullptr) return false;
  // A bad escape or a byte that is not UTF-8 shows as written.
  gchar* text = g_key_file_get_string(file, kDaemonGroup, key, nullptr);
  *value = text != nullptr ? text : raw;
  g_free(text);
  g_free(raw);
  *line = lineOfKey(batch_->keys().text, kDaemonGroup, key);
  return true;
}

void SettingsFile::setDaemonValue(const char* key, const std::string& value) {
  KeyFileUse use;
  g_key_file_set_string(use.keys().file, kDaemonGroup, key, value.c_str());
  use.save();
}

// Looks in the group that holds the registry's settings, searching the file's text rather than the
// parsed keys.
int SettingsFile::settingLine(const char* name) const {
  return lineOfKey(batch_->keys().text, kSettingsGroup, name);
}

bool SettingsFile::commit() { return batch_->commit(); }

}  // namespace linuxdev
