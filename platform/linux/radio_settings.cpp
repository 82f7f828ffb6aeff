#include "platform/linux/radio_settings.h"

#include <glib.h>

#include <cstdlib>
#include <string>

#include "platform/linux/log.h"

namespace {

// A whole decimal number within the limits, or 0.
uint32_t parseInterval(const char* text) {
  if (text == nullptr || *text == 0) return 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (*end != 0 || value < linux_radio::kMinRingIntervalMs ||
      value > linux_radio::kMaxRingIntervalMs)
    return 0;
  return static_cast<uint32_t>(value);
}

uint32_t fromKeyFile() {
  gchar* path = g_build_filename(g_get_user_config_dir(), "vantorel",
                                 "settings.ini", nullptr);
  GKeyFile* keys = g_key_file_new();
  uint32_t interval = 0;
  if (g_key_file_load_from_file(keys, path, G_KEY_FILE_NONE, nullptr)) {
    gchar* value = g_key_file_get_value(keys, "Daemon", "RingIntervalMs",
                                        nullptr);
    if (value != nullptr) {
      interval = parseInterval(value);
      if (interval == 0)
        linux_log::line("RingIntervalMs \"%s\" in %s is not %u to %u; "
                        "ignored", value, path,
                        linux_radio::kMinRingIntervalMs,
                        linux_radio::kMaxRingIntervalMs);
    }
    g_free(value);
  }
  g_key_file_free(keys);
  g_free(path);
  return interval;
}

}  // namespace

namespace linux_radio {

uint32_t ringIntervalMs() {
  const char* variable = std::getenv("VANTOREL_RING_INTERVAL_MS");
  if (variable != nullptr) {
    if (const uint32_t interval = parseInterval(variable)) return interval;
    linux_log::line("VANTOREL_RING_INTERVAL_MS \"%s\" is not %u to %u; "
                    "ignored", variable, kMinRingIntervalMs,
                    kMaxRingIntervalMs);
  }
  if (const uint32_t interval = fromKeyFile()) return interval;
  return kDefaultRingIntervalMs;
}

}  // namespace linux_radio
