/*
 * Keeps one daemon per user with a record lock on a status file. claimDaemonStatus creates and
 * locks the file and keeps its descriptor in heldFile. writeStatus rewrites the pid and modem
 * count through that descriptor. readDaemonStatus asks the kernel who holds the lock before it
 * trusts the text, so a file left by a process that has ended reads as not running.
 */
#include "platform/linux/daemon_status.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/config_folder.h"

namespace linuxdev {

namespace {

// Held open for the daemon's life: closing any descriptor of the file would
// drop the lock, so this is the only one.
int heldFile = -1;

// A record lock over the whole file; the kernel lets it go when the
// process ends, however it ends.
struct flock wholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

long lockHolder(int fd) {
  struct flock lock = wholeFile(F_WRLCK);
  // F_GETLK turns `lock` into the conflicting lock, or sets its type to F_UNLCK when none would
  // conflict. Both that case and a failing call give 0.
  if (fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return 0;
  return static_cast<long>(lock.l_pid);
}

bool writeAll(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(fd, text, left);
    if (n <= 0) return false;
    text += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void writeStatus(int modems) {
  if (heldFile < 0) return;
  char text[64];
  std::snprintf(text, sizeof text, "pid %ld\nmodems %d\n",
                static_cast<long>(getpid()), modems);
  // Rewritten in place: a new file would not carry the lock.
  if (ftruncate(heldFile, 0) == 0 && lseek(heldFile, 0, SEEK_SET) == 0)
    writeAll(heldFile, text);
}

// Reads the decimal number after the first `key`: "modems 2\n" gives 2. No digits, or a value
// outside -1..1000, gives `fallback`.
int valueAfter(const char* text, const char* key, int fallback) {
  const char* at = std::strstr(text, key);
  if (at == nullptr) return fallback;
  char* end = nullptr;
  const long value = std::strtol(at + std::strlen(key), &end, 10);
  if (end == at + std::strlen(key) || value < -1 || value > 1000)
    return fallback;
  return static_cast<int>(value);
}

}  // namespace

std::string daemonStatusPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string base =
      runtime != nullptr && runtime[0] == '/'
          ? std::string(runtime)
          : xdgFolder("XDG_STATE_HOME", ".local/state");
  return base.empty() ? base : base + "/vantorel/vantoreld.status";
}

bool claimDaemonStatus(long* holder) {
  *holder = 0;
  const std::string path = daemonStatusPath();
  if (path.empty()) return false;
  gchar* folder = g_path_get_dirname(path.c_str());
  const bool made = g_mkdir_with_parents(folder, 0700) == 0;
  g_free(folder);
  if (!made) return false;
  // Opened without O_TRUNC, so a failed claim leaves the running daemon's text intact. F_SETLK
  // fails at once instead of waiting for the holder.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct flock lock = wholeFile(F_WRLCK);
  if (fcntl(fd, F_SETLK, &lock) != 0) {
    *holder = lockHolder(fd);
    close(fd);
    return false;
  }
  heldFile = fd;
  writeStatus(-1);
  return true;
}

void publishModemCount(int modems) { writeStatus(modems); }

DaemonStatus readDaemonStatus() {
  DaemonStatus status{false, 0, -1};
  const std::string path = daemonStatusPath();
  if (path.empty()) return status;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return status;
  status.pid = lockHolder(fd);
  status.running = status.pid != 0;
  if (status.running) {
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    // A failed read (-1) leaves an empty string, so modems stays -1.
    text[n > 0 ? n : 0] = 0;
    status.modems = valueAfter(text, "modems ", -1);
  }
  close(fd);
  return status;
}

}  // namespace linuxdev
