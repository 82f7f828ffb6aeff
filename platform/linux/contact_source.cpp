/*
 * Picks the contact source from the [Daemon] Contacts key. Without a usable value it falls back to
 * the session address book, then the Plasma folder, then contacts.vcf in the configuration folder.
 * describe turns the result into text.
 */
#include "platform/linux/contact_source.h"

#include <glib.h>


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
  const std::string base = xdgFolder("XDG_DATA_HOME", ".local/share");
  return base.empty() ? base : base + "/kpeoplevcard";
}

ContactSource contactSource() {
  std::string named;
  {
    // The key file is read only inside this block, so the loaded copy is gone before the source is
    // worked out. A file that did not load counts as an empty value.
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
  // A relative name is joined to the configuration folder: `people` becomes FOLDER/people, a
  // folder when that directory exists, else a file. With no configuration folder the path stays
  // empty.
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
