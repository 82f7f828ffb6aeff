// Where the contact store's vCard file is.
#pragma once

#include <string>

namespace linuxdev {

// "Contacts" of the key file's [Daemon] group (absolute, or relative to the
// configuration folder), else contacts.vcf in that folder; empty when there
// is no configuration folder.
std::string contactsFilePath();

}  // namespace linuxdev
