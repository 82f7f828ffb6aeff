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
  std::string text;     // the bytes loaded
  std::string problem;  // why it is unreadable or broken, with the line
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

// While a batch is open, the calls of its thread that read or change the
// key file (the registry, the contacts file's name, [Daemon]) share its
// copy: the file is parsed once, and commit() writes it once. Without one,
// every call loads the file anew and every change writes it at once.
class KeyFileBatch {
 public:
  KeyFileBatch();
  ~KeyFileBatch();  // ends the batch; what commit() did not write is lost
  KeyFileBatch(const KeyFileBatch&) = delete;
  KeyFileBatch& operator=(const KeyFileBatch&) = delete;

  const KeyFile& keys() const { return keys_; }
  // Writes the file when something changed; true when it needed no write
  // or the write succeeded.
  bool commit();

 private:
  friend class KeyFileUse;
  KeyFile keys_;
  bool changed_ = false;
  KeyFileBatch* outer_;
};

// The key file for one call: the open batch's copy, else one loaded now.
class KeyFileUse {
 public:
  KeyFileUse();
  KeyFileUse(const KeyFileUse&) = delete;
  KeyFileUse& operator=(const KeyFileUse&) = delete;

  KeyFile& keys() { return batch_ != nullptr ? batch_->keys_ : own_; }
  // Saves a change: at once without a batch, at the batch's commit with one.
  bool save();

 private:
  KeyFileBatch* batch_;
  KeyFile own_;
};

// The daemon's own settings: [Daemon] in the same file.
constexpr char kDaemonGroup[] = "Daemon";

}  // namespace linuxdev
