// One line per event on standard error, for the journal of a user service.
#pragma once

namespace linux_log {

void line(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace linux_log
