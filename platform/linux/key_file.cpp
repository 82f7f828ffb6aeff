/*
 * Loads settings.ini whole into a KeyFile and sorts failures into missing, unreadable and broken;
 * saving replaces the file in one atomic step. Batches form a per-thread stack through openBatch
 * and outer_. Each KeyFileUse made while a batch is open shares the innermost batch's copy, and
 * batches must end in the reverse order they began.
 */
#include "platform/linux/key_file.h"

#include "platform/linux/config_folder.h"
#include "platform/linux/key_file_text.h"

namespace linuxdev {

namespace {

// A batch belongs to the thread that opened it.
thread_local KeyFileBatch* openBatch = nullptr;

// Why GLib refused the text, with the line when the text rules find it.
std::string whyBroken(const std::string& text, const GError* error) {
  const LineProblem problem = firstRefusedLine(text);
  if (problem.line == 0) return error->message;
  return "line " + std::to_string(problem.line) + ": " + problem.why;
}

}  // namespace

std::string keyFilePath() { return inConfigFolder("settings.ini"); }

void loadKeyFile(KeyFile& keys) {
  keys.text.clear();
  keys.problem.clear();
  const std::string path = keyFilePath();
  if (path.empty()) {
    keys.state = KeyFileState::unreadable;
    keys.problem = "no configuration folder: neither XDG_CONFIG_HOME nor "
                   "HOME is an absolute path";
    return;
  }
  GError* error = nullptr;
  gchar* bytes = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path.c_str(), &bytes, &size, &error)) {
    // Only a file that does not exist counts as `missing`, and it gets no problem text. Any other
    // failure, such as no permission, makes the file `unreadable`.
    const bool missing =
        error->domain == G_FILE_ERROR && error->code == G_FILE_ERROR_NOENT;
    keys.state = missing ? KeyFileState::missing : KeyFileState::unreadable;
    if (!missing) keys.problem = error->message;
    g_error_free(error);
    return;
  }
  keys.text.assign(bytes, size);
  g_free(bytes);
  if (g_key_file_load_from_data(
          keys.file, keys.text.data(), keys.text.size(),
          static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS), &error)) {
    keys.state = KeyFileState::loaded;
    return;
  }
  keys.state = KeyFileState::broken;
  keys.problem = whyBroken(keys.text, error);
  g_error_free(error);
}

bool saveKeyFile(const KeyFile& keys) {
  if (!makeConfigFolder()) return false;
  gsize size = 0;
  gchar* data = g_key_file_to_data(keys.file, &size, nullptr);
  const bool saved = g_file_set_contents_full(
      keyFilePath().c_str(), data, static_cast<gssize>(size),
      static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                         G_FILE_SET_CONTENTS_DURABLE),
      0600, nullptr);
  g_free(data);
  return saved;
}

KeyFileBatch::KeyFileBatch() : outer_(openBatch) {
  loadKeyFile(keys_);
  openBatch = this;
}

KeyFileBatch::~KeyFileBatch() { openBatch = outer_; }

bool KeyFileBatch::commit() {
  // Nothing is written without a change. changed_ is reset before the save, whatever the save
  // returns.
  if (!changed_) return true;
  changed_ = false;
  return saveKeyFile(keys_);
}

KeyFileUse::KeyFileUse() : batch_(openBatch) {
  if (batch_ == nullptr) loadKeyFile(own_);
}

bool KeyFileUse::save() {
  if (batch_ == nullptr) return saveKeyFile(own_);
  batch_->changed_ = true;
  // What is written now exists for the batch's later calls.
  if (batch_->keys_.state == KeyFileState::missing)
    batch_->keys_.state = KeyFileState::loaded;
  return true;
}

}  // namespace linuxdev
