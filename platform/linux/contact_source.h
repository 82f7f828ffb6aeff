// Where the contacts come from on the Linux phone: "Contacts" of the key
// file's [Daemon] group.
#pragma once

#include <string>

namespace linuxdev {

enum class ContactSourceKind { addressBook, folder, file };

struct ContactSource {
  ContactSourceKind kind;
  // The folder or the file; empty for the address book, and for a file
  // when there is no configuration folder to find it in.
  std::string path;
};

// "auto" (or no key): the session's address book when it has one, else the
// Plasma folder when it exists, else contacts.vcf in the configuration
// folder. "eds": the address book. Anything else names a folder (its vCard
// files, recursively) or a file, absolute or relative to the configuration
// folder.
ContactSource contactSource();

// The source as show and the log name it.
std::string describe(const ContactSource& source);

// ${XDG_DATA_HOME:-$HOME/.local/share}/kpeoplevcard, where Plasma Mobile
// keeps its contacts; empty when neither variable gives an absolute path.
std::string plasmaContactsFolder();

}  // namespace linuxdev
