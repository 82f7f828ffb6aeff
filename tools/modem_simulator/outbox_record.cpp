/*
 * Builds and stores outbox records. outboxRecord hands outboxLine the text as UTF-8, with a size
 * of two bytes per UTF-16 unit. outboxTimeNow formats the real-time clock in local time with
 * milliseconds. appendOutboxRecord adds one record to the file.
 */
#include "tools/modem_simulator/outbox_record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>

#include "platform/standin/outbox_line.h"
#include "platform/common/utf8.h"

std::string outboxRecord(const std::string& localTime,
                         const std::string& destination,
                         const std::u16string& text) {
  return outboxLine(localTime, destination, 2 * text.size(),
                    utf8FromUtf16(text));
}

std::string outboxTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(now.tv_nsec / 1000000));
  return stamp;
}

bool appendOutboxRecord(const std::string& path, const std::string& record,
                        std::string* error) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                      0644);
  if (fd < 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  // The lock is held until close. If flock fails, written stays -1, so the error message gives
  // flock's errno rather than a short write.
  bool ok = flock(fd, LOCK_EX) == 0;
  ssize_t written = -1;
  if (ok) {
    // Only a write interrupted by a signal is retried; any other error ends the attempt.
    do {
      written = write(fd, record.data(), record.size());
    } while (written < 0 && errno == EINTR);
    ok = written == static_cast<ssize_t>(record.size());
  }
  if (!ok) *error = path + ": " + (written >= 0 ? "short write" : std::strerror(errno));
  close(fd);  // also releases the lock
  return ok;
}
