/*
 * Lets the environment override the configured ring interval, falling back to `configured` when
 * the variable is unset or rejected.
 */
#include "platform/linux/radio_settings.h"

#include <cstdlib>

#include "platform/linux/key_file_text.h"
#include "platform/linux/log.h"

namespace linux_radio {

uint32_t ringIntervalMs(uint32_t configured) {
  const char* variable = std::getenv("VANTOREL_RING_INTERVAL_MS");
  if (variable == nullptr) return configured;
  uint32_t interval = 0;
  if (linuxdev::parseBoundedNumber(variable, kMinRingIntervalMs,
                                   kMaxRingIntervalMs, &interval))
    return interval;
  // A rejected value is logged and the configured interval stands.
  linux_log::line("VANTOREL_RING_INTERVAL_MS \"%s\" is not %u to %u; "
                  "ignored", variable, kMinRingIntervalMs, kMaxRingIntervalMs);
  return configured;
}

}  // namespace linux_radio
