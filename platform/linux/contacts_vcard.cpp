// The contact store over a vCard file, read by the stand-in's objects
// (platform/standin). The file is the one that "Contacts" in the key file's
// [Daemon] group names (absolute, or relative to the configuration folder),
// else contacts.vcf in that folder. A missing file is a store that cannot be
// reached, as on the desktop. There is no COM: initialising only counts, so
// that a missing CoInitializeEx still shows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/config_folder.h"
#include "platform/linux/contacts_file.h"
#include "platform/linux/key_file.h"
#include "platform/standin/contact_store.h"

namespace {

// Far beyond any phone book; a bigger file is refused, not read into memory.
constexpr off_t kMaxFileSize = off_t{64} << 20;
constexpr plat::HRESULT kNotInitialized =
    static_cast<plat::HRESULT>(0x800401F0u);  // CO_E_NOTINITIALIZED

thread_local int comInitialized = 0;

// The Win32 error for errno, as an HRESULT: what the desktop reports.
plat::HRESULT resultOf(int error) {
  uint32_t win32;
  switch (error) {
    case ENOENT:
      win32 = 2;  // ERROR_FILE_NOT_FOUND
      break;
    case ENOTDIR:
      win32 = 3;  // ERROR_PATH_NOT_FOUND
      break;
    case EACCES:
    case EPERM:
    case EISDIR:
      win32 = 5;  // ERROR_ACCESS_DENIED
      break;
    case EFBIG:
      win32 = 223;  // ERROR_FILE_TOO_LARGE
      break;
    default:
      return plat::E_FAIL;
  }
  return static_cast<plat::HRESULT>(0x80070000u | win32);
}

plat::HRESULT readStore(std::string* bytes) {
  bytes->clear();
  const std::string path = linuxdev::contactsFilePath();
  if (path.empty()) return resultOf(ENOENT);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return resultOf(errno);
  struct stat info;
  plat::HRESULT result = plat::S_OK;
  if (::fstat(fd, &info) != 0)
    result = resultOf(errno);
  else if (S_ISDIR(info.st_mode))
    result = resultOf(EISDIR);
  else if (info.st_size > kMaxFileSize)
    result = resultOf(EFBIG);
  char chunk[65536];
  while (result == plat::S_OK) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) result = resultOf(errno);
    if (got <= 0) break;
    if (bytes->size() + static_cast<size_t>(got) >
        static_cast<size_t>(kMaxFileSize))
      result = resultOf(EFBIG);  // grew while being read
    else
      bytes->append(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  if (result != plat::S_OK) bytes->clear();
  return result;
}

// No failure knob on the phone.
std::u16string failKnob() { return std::u16string(); }

plat::BSTR allocText(const char16_t* text, uint32_t length) {
  auto* copy = static_cast<char16_t*>(
      std::malloc((static_cast<size_t>(length) + 1) * sizeof(char16_t)));
  if (copy == nullptr) return nullptr;
  if (length != 0) std::memcpy(copy, text, length * sizeof(char16_t));
  copy[length] = 0;
  return copy;
}

const standin::ContactStoreHost kHost = {readStore, failKnob, allocText};

}  // namespace

namespace linuxdev {

std::string contactsFilePath() {
  KeyFileUse use;
  const KeyFile& keys = use.keys();
  std::string path;
  if (keys.state == KeyFileState::loaded) {
    gchar* named =
        g_key_file_get_string(keys.file, kDaemonGroup, "Contacts", nullptr);
    if (named != nullptr) path = named;
    g_free(named);
  }
  if (path.empty()) return inConfigFolder("contacts.vcf");
  if (path[0] == '/') return path;
  const std::string folder = configFolder();
  return folder.empty() ? folder : folder + "/" + path;
}

}  // namespace linuxdev

namespace plat {

void SysFreeString(BSTR text) { std::free(text); }

HRESULT CoInitializeEx(void* pvReserved, uint32_t /*dwCoInit*/) {
  if (pvReserved != nullptr) return standin::kInvalidArg;
  ++comInitialized;
  return S_OK;
}

void CoUninitialize() {
  if (comInitialized > 0) --comInitialized;
}

HRESULT CoCreateInstance(const GUID& rclsid, IUnknown* pUnkOuter,
                         uint32_t dwClsContext, const GUID& riid,
                         void** ppv) {
  if (comInitialized == 0) {
    if (ppv != nullptr) *ppv = nullptr;
    return kNotInitialized;
  }
  return standin::createApplication(&kHost, rclsid, pUnkOuter, dwClsContext,
                                    riid, ppv);
}

}  // namespace plat
