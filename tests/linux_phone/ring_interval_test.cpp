// Where the ring interval comes from: the environment first, then the key
// file, then the default, each only with a value in range.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/linux/radio_settings.h"

namespace {

TEST(RingInterval, EnvironmentThenKeyFileThenDefault) {
  // The configuration directory is read once per process; this test owns it.
  char folder[] = "/tmp/ring-interval-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  setenv("XDG_CONFIG_HOME", folder, 1);
  const std::string config = std::string(folder) + "/vantorel";
  ASSERT_EQ(system(("mkdir -p " + config).c_str()), 0);
  const std::string keyFile = config + "/settings.ini";

  struct Case {
    const char* environment;  // null: unset
    const char* keyFileLine;  // null: no key file
    uint32_t expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, 3000},
      {"1000", nullptr, 1000},
      {"100", nullptr, 100},
      {"60000", nullptr, 60000},
      {"99", nullptr, 3000},
      {"60001", nullptr, 3000},
      {"12ab", nullptr, 3000},
      {"", nullptr, 3000},
      {"-5", nullptr, 3000},
      {nullptr, "RingIntervalMs=6000", 6000},
      {"1500", "RingIntervalMs=6000", 1500},
      {"abc", "RingIntervalMs=6000", 6000},
      {nullptr, "RingIntervalMs=0", 3000},
      {nullptr, "RingIntervalMs=4294967296006", 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.environment ? c.environment : "(unset)") +
                 " / " + (c.keyFileLine ? c.keyFileLine : "(no file)"));
    if (c.environment != nullptr)
      setenv("VANTOREL_RING_INTERVAL_MS", c.environment, 1);
    else
      unsetenv("VANTOREL_RING_INTERVAL_MS");
    std::remove(keyFile.c_str());
    if (c.keyFileLine != nullptr)
      std::ofstream(keyFile) << "[Daemon]\n" << c.keyFileLine << "\n";
    EXPECT_EQ(linux_radio::ringIntervalMs(), c.expected);
  }
  unsetenv("VANTOREL_RING_INTERVAL_MS");
  std::remove(keyFile.c_str());
  rmdir(config.c_str());
  rmdir(folder);
}

}  // namespace
