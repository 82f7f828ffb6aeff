#include "platform/linux/contact_source.h"

#include <glib.h>

#include <cstdlib>

#include "platform/linux/address_book.h"
#include "platform/linux/config_folder.h"
#include "platform/linux/key_file.h"

namespace {

bool isFolder(const std::string& path) {
  return !path.empty() && g_file_test(path.c_str(), G_FILE_TEST_IS_DIR);
}

linuxdev::ContactSource automatic() {
  using linuxdev::ContactSourceKind;
  if (linux_book::sessionHasAddressBook())
    return {ContactSourceKind::addressBook, std::string()};
  const std::string plasma = linuxdev::plasmaContactsFolder();
  if (isFolder(plasma)) return {ContactSourceKind::folder, plasma};
  return {ContactSourceKind::file, linuxdev::inConfigFolder("contacts.vcf")};
}

}  // namespace

namespace linuxdev {

std::string plasmaContactsFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/')
    return std::string(xdg) + "/kpeoplevcard";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::string(home) + "/.local/share/kpeoplevcard";
  return std::string();
}

ContactSource contactSource() {
  std::string named;
  {
    KeyFileUse use;
    const KeyFile& keys = use.keys();
    if (keys.state == KeyFileState::loaded) {
      gchar* value =
          g_key_file_get_string(keys.file, kDaemonGroup, "Contacts", nullptr);
      if (value != nullptr) named = value;
      g_free(value);
    }
  }
  if (named.empty() || named == "auto") return automatic();
  if (named == "eds") return {ContactSourceKind::addressBook, std::string()};
  std::string path = named;
  if (path[0] != '/') {
    const std::string folder = configFolder();
    path = folder.empty() ? folder : folder + "/" + path;
  }
  return {isFolder(path) ? ContactSourceKind::folder : ContactSourceKind::file,
          path};
}

std::string describe(const ContactSource& source) {
  switch (source.kind) {
    case ContactSourceKind::addressBook:
      return "the address book of the session";
    case ContactSourceKind::folder:
      return "the vCard files under " + source.path;
    case ContactSourceKind::file:
      break;
  }
  return source.path.empty() ? "contacts.vcf (no configuration folder)"
                             : source.path;
}

}  // namespace linuxdev
