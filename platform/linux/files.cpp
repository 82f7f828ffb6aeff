// Files over POSIX. The program names only its two selection files, by the
// handset's paths, and the temporary files it writes them through; each is
// mapped to a file of the same name in the configuration folder. Any other
// path is refused, so nothing outside that folder is ever read or written.
// POSIX has no sharing modes: they are accepted and not enforced.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/linux/config_folder.h"
#include "platform/linux/kernel_object.h"

namespace {

struct MappedFile {
  const char16_t* handsetPath;
  const char* name;
};

constexpr MappedFile kMapped[] = {
    {u"\\Windows\\cdbase.txt", "cdbase.txt"},
    {u"\\Windows\\cdbase2.txt", "cdbase2.txt"},
    {u"\\Windows\\cdbase.txt.new", "cdbase.txt.new"},
    {u"\\Windows\\cdbase2.txt.new", "cdbase2.txt.new"},
};

char16_t asciiLower(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
}

// Handset paths are case-insensitive.
bool samePath(const char16_t* a, const char16_t* b) {
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (asciiLower(*a) != asciiLower(*b)) return false;
  return *a == *b;
}

// The file in the configuration folder, or empty when `path` is not one of
// the mapped ones.
std::string localPath(const char16_t* path) {
  if (path == nullptr) return std::string();
  for (const MappedFile& m : kMapped)
    if (samePath(path, m.handsetPath)) return linuxdev::inConfigFolder(m.name);
  return std::string();
}

class File : public linuxdev::KernelObject {
 public:
  explicit File(int fd) : fd_(fd) {}
  ~File() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool close() override {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

int fdOf(plat::HANDLE handle) {
  File* file = linuxdev::objectAs<File>(handle);
  return file == nullptr ? -1 : file->fd();
}

// Makes a finished rename survive a crash.
void syncFolder(const std::string& path) {
  const std::string folder = path.substr(0, path.rfind('/'));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

namespace plat {

HANDLE CreateFileW(const char16_t* lpFileName, uint32_t dwDesiredAccess,
                   uint32_t /*dwShareMode*/, const void* /*lpSecurityAttributes*/,
                   uint32_t dwCreationDisposition,
                   uint32_t /*dwFlagsAndAttributes*/, HANDLE hTemplateFile) {
  const std::string path = localPath(lpFileName);
  if (path.empty() || hTemplateFile != nullptr) return INVALID_HANDLE_VALUE;
  const bool reads = (dwDesiredAccess & GENERIC_READ) != 0;
  const bool writes = (dwDesiredAccess & GENERIC_WRITE) != 0;
  int flags = O_CLOEXEC;
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  if (dwCreationDisposition == CREATE_ALWAYS) {
    if (!linuxdev::makeConfigFolder()) return INVALID_HANDLE_VALUE;
    flags |= O_CREAT | O_TRUNC;
  } else if (dwCreationDisposition != OPEN_EXISTING) {
    return INVALID_HANDLE_VALUE;  // the program uses no other disposition
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return INVALID_HANDLE_VALUE;  // a folder or a device under that name
  }
  return linuxdev::makeHandle(std::make_unique<File>(fd));
}

uint32_t SetFilePointer(HANDLE hFile, int32_t lDistanceToMove,
                        int32_t* lpDistanceToMoveHigh, uint32_t dwMoveMethod) {
  constexpr uint32_t kInvalidSetFilePointer = 0xFFFFFFFFu;
  const int fd = fdOf(hFile);
  if (fd < 0 || dwMoveMethod > 2) return kInvalidSetFilePointer;
  int64_t distance = lDistanceToMove;
  if (lpDistanceToMoveHigh != nullptr)
    distance = static_cast<int64_t>(
        (static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh))
         << 32) |
        static_cast<uint32_t>(lDistanceToMove));
  const int whence =
      dwMoveMethod == FILE_BEGIN ? SEEK_SET : dwMoveMethod == 1 ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(fd, static_cast<off_t>(distance), whence);
  if (at < 0) return kInvalidSetFilePointer;
  if (lpDistanceToMoveHigh != nullptr)
    *lpDistanceToMoveHigh =
        static_cast<int32_t>(static_cast<uint64_t>(at) >> 32);
  return static_cast<uint32_t>(at);
}

BOOL ReadFile(HANDLE hFile, void* lpBuffer, uint32_t nNumberOfBytesToRead,
              uint32_t* lpNumberOfBytesRead, void* lpOverlapped) {
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  const int fd = fdOf(hFile);
  if (fd < 0 || lpOverlapped != nullptr ||
      (lpBuffer == nullptr && nNumberOfBytesToRead != 0))
    return 0;
  ssize_t got;
  do {
    got = ::read(fd, lpBuffer, nNumberOfBytesToRead);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return 0;
  if (lpNumberOfBytesRead != nullptr)
    *lpNumberOfBytesRead = static_cast<uint32_t>(got);
  return 1;
}

BOOL WriteFile(HANDLE hFile, const void* lpBuffer,
               uint32_t nNumberOfBytesToWrite, uint32_t* lpNumberOfBytesWritten,
               void* lpOverlapped) {
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  const int fd = fdOf(hFile);
  if (fd < 0 || lpOverlapped != nullptr ||
      (lpBuffer == nullptr && nNumberOfBytesToWrite != 0))
    return 0;
  // Like WriteFile on a disk file: all of it, or a failure.
  const char* bytes = static_cast<const char*>(lpBuffer);
  uint32_t done = 0;
  while (done < nNumberOfBytesToWrite) {
    const ssize_t put = ::write(fd, bytes + done, nNumberOfBytesToWrite - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<uint32_t>(put);
  }
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
  return done == nNumberOfBytesToWrite ? 1 : 0;
}

BOOL DeleteFileW(const char16_t* lpFileName) {
  const std::string path = localPath(lpFileName);
  return !path.empty() && ::unlink(path.c_str()) == 0 ? 1 : 0;
}

BOOL MoveFileExW(const char16_t* lpExistingFileName,
                 const char16_t* lpNewFileName, uint32_t dwFlags) {
  const std::string from = localPath(lpExistingFileName);
  const std::string to = localPath(lpNewFileName);
  if (from.empty() || to.empty()) return 0;
  if ((dwFlags & MOVEFILE_WRITE_THROUGH) != 0 && !syncFile(from)) return 0;
  if ((dwFlags & MOVEFILE_REPLACE_EXISTING) != 0) {
    if (::rename(from.c_str(), to.c_str()) != 0) return 0;
  } else {
    // A link fails when the target exists, where rename would replace it.
    if (::link(from.c_str(), to.c_str()) != 0) return 0;
    ::unlink(from.c_str());
  }
  if ((dwFlags & MOVEFILE_WRITE_THROUGH) != 0) syncFolder(to);
  return 1;
}

}  // namespace plat
