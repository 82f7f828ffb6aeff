// The contact store over the source that "Contacts" names
// (contact_source.h): the session's address book, the vCard files of a
// folder, or one vCard file, read by the stand-in's objects
// (platform/standin). A missing file or folder is a store that cannot be
// reached, as on the desktop. There is no COM: initialising only counts, so
// that a missing CoInitializeEx still shows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/linux/address_book.h"
#include "platform/linux/contact_source.h"
#include "platform/linux/log.h"
#include "platform/standin/contact_store.h"

namespace {

// Far beyond any phone book; a bigger file, or a folder of more, is
// refused, not read into memory.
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

plat::HRESULT readFile(const std::string& path, std::string* bytes) {
  bytes->clear();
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

bool isVcardFile(const std::filesystem::directory_entry& entry) {
  std::string extension = entry.path().extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(c));
  std::error_code error;
  return extension == ".vcf" && entry.is_regular_file(error);
}

// Every .vcf file under `folder`, in the order of their paths. A file that
// cannot be read or is no vCard file is left out (logged): one bad card
// file must not hide the others.
plat::HRESULT readFolder(const std::string& folder,
                         std::vector<vcard::Contact>* contacts) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<std::string> files;
  fs::recursive_directory_iterator walk(
      folder, fs::directory_options::skip_permission_denied, error);
  if (error) return resultOf(error.value());
  for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    if (error) break;
    if (isVcardFile(*walk)) files.push_back(walk->path().string());
  }
  std::sort(files.begin(), files.end());
  size_t total = 0;
  std::string bytes;
  for (const std::string& file : files) {
    plat::HRESULT read = readFile(file, &bytes);
    total += bytes.size();
    if (read == plat::S_OK && total > static_cast<size_t>(kMaxFileSize))
      return resultOf(EFBIG);
    if (read == plat::S_OK) read = standin::readCards(bytes, contacts);
    if (read != plat::S_OK)
      linux_log::line("contacts: %s left out: %s", file.c_str(),
                      read == standin::kInvalidData ? "not a vCard file"
                                                    : "cannot be read");
  }
  return plat::S_OK;
}

plat::HRESULT readContacts(std::vector<vcard::Contact>* contacts) {
  const linuxdev::ContactSource source = linuxdev::contactSource();
  switch (source.kind) {
    case linuxdev::ContactSourceKind::addressBook:
      return linux_book::readAddressBook(contacts);
    case linuxdev::ContactSourceKind::folder:
      return readFolder(source.path, contacts);
    case linuxdev::ContactSourceKind::file:
      break;
  }
  std::string bytes;
  const plat::HRESULT read = readFile(source.path, &bytes);
  return read != plat::S_OK ? read : standin::readCards(bytes, contacts);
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

const standin::ContactStoreHost kHost = {readContacts, failKnob, allocText};

}  // namespace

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
