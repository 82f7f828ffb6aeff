#include "platform/linux/log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace linux_log {

void line(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);

  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
  // One write per line, so lines of two threads never interleave.
  std::fprintf(stderr, "%s.%03ld vantoreld: %s\n", stamp,
               now.tv_nsec / 1000000, text);
}

}  // namespace linux_log
