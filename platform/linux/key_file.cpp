#include "platform/linux/key_file.h"


#include "platform/linux/config_folder.h"

namespace linuxdev {


std::string keyFilePath() { return inConfigFolder("settings.ini"); }

void loadKeyFile(KeyFile& keys) {
  const std::string path = keyFilePath();
  if (path.empty()) {
    keys.state = KeyFileState::unreadable;
    return;
  }
  GError* error = nullptr;
  if (g_key_file_load_from_file(
          keys.file, path.c_str(),
          static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS), &error)) {
    keys.state = KeyFileState::loaded;
    return;
  }
  if (error->domain == G_FILE_ERROR && error->code == G_FILE_ERROR_NOENT)
    keys.state = KeyFileState::missing;
  else if (error->domain == G_KEY_FILE_ERROR)
    keys.state = KeyFileState::broken;
  else
    keys.state = KeyFileState::unreadable;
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

}  // namespace linuxdev
