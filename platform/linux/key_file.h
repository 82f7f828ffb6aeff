// The key file settings.ini in the configuration folder, loaded and saved
// whole. It holds the registry keys (one group per key, named by the key's
// full path) and groups of the daemon's own.
#pragma once

#include <glib.h>

#include <string>

namespace linuxdev {

enum class KeyFileState { loaded, missing, unreadable, broken };

struct KeyFile {
  GKeyFile* file = g_key_file_new();
  KeyFileState state = KeyFileState::missing;
  KeyFile() = default;
  ~KeyFile() { g_key_file_free(file); }
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;
};

std::string keyFilePath();

// Fills `keys` from the file; comments are kept for the next save.
void loadKeyFile(KeyFile& keys);

// Replaces the file in one step (a new file renamed over the old one and
// synced), so that a crash leaves the old file or the new one, never a half.
bool saveKeyFile(const KeyFile& keys);

// The daemon's own settings: [Daemon] in the same file.
constexpr char kDaemonGroup[] = "Daemon";

}  // namespace linuxdev
