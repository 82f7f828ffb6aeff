// Where the ring interval comes from: the environment when it holds a value
// in range, else what the key file configured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/linux/radio_settings.h"

namespace {

TEST(RingInterval, EnvironmentElseConfigured) {
  struct Case {
    const char* environment;  // null: unset
    uint32_t expected;
  };
  const Case cases[] = {
      {nullptr, 6000}, {"1000", 1000}, {"100", 100},   {"60000", 60000},
      {"99", 6000},    {"60001", 6000}, {"12ab", 6000}, {"", 6000},
      {"-5", 6000},    {"4294967296006", 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment ? c.environment : "(unset)");
    if (c.environment != nullptr)
      setenv("VANTOREL_RING_INTERVAL_MS", c.environment, 1);
    else
      unsetenv("VANTOREL_RING_INTERVAL_MS");
    EXPECT_EQ(linux_radio::ringIntervalMs(6000), c.expected);
  }
  unsetenv("VANTOREL_RING_INTERVAL_MS");
}

}  // namespace
