// How the main loop ends and what the program's status is then: a signal is
// an ordinary stop (0), a quit with a status says the program cannot go on.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "platform/linux/main_loop.h"

namespace {

struct Case {
  const char* what;
  void (*work)();  // posted to the loop; null: quit before it runs
  int signal;
  int status;
};

TEST(MainLoop, SignalsAndQuitsGiveTheirStatus) {
  const Case cases[] = {
      {"SIGTERM", [] { kill(getpid(), SIGTERM); }, SIGTERM, 0},
      {"a plain quit", [] { linux_loop::quit(); }, 0, 0},
      {"a quit because the bus is gone", [] { linux_loop::quit(1); }, 0, 1},
      {"a quit before the loop runs", nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    if (c.work != nullptr)
      ASSERT_TRUE(linux_loop::post(c.work));
    else
      linux_loop::quit(1);
    EXPECT_EQ(linux_loop::runUntilSignal(), c.signal) << c.what;
    EXPECT_EQ(linux_loop::exitStatus(), c.status) << c.what;
    linux_loop::quit(0);  // the next case starts from a clean status
    EXPECT_EQ(linux_loop::runUntilSignal(), 0);
  }
}

}  // namespace
