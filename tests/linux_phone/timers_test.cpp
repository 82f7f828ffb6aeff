// Window timers on the GLib main loop: which timers fire, how often, and
// that killing or re-arming one takes effect before its next expiry.
#include <glib.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/linux/main_loop.h"
#include "platform/timer.h"

namespace {

struct Expiry {
  plat::HWND window;
  uintptr_t id;
};
std::vector<Expiry> expiries;

void record(plat::HWND window, uintptr_t id) {
  expiries.push_back({window, id});
}

// Runs the loop until `count` expiries have arrived.
void runUntil(size_t count) {
  while (expiries.size() < count) g_main_context_iteration(nullptr, TRUE);
}

plat::HWND windowA() { return reinterpret_cast<plat::HWND>(0x10); }
plat::HWND windowB() { return reinterpret_cast<plat::HWND>(0x20); }

class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    expiries.clear();
    linux_loop::setTimerHandler(record);
  }
  void TearDown() override {
    for (plat::HWND w : {windowA(), windowB()})
      for (uintptr_t id : {1, 2, 11}) plat::KillTimer(w, id);
  }
};

TEST_F(TimersTest, FiresEveryPeriodUntilKilledWithItsWindowAndId) {
  EXPECT_EQ(plat::SetTimer(windowA(), 11, 5), 11u);
  runUntil(3);
  EXPECT_EQ(plat::KillTimer(windowA(), 11), 1);
  // A different timer after the kill shows that the killed one stayed quiet.
  plat::SetTimer(windowB(), 2, 20);
  runUntil(4);
  ASSERT_EQ(expiries.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(expiries[i].window, windowA());
    EXPECT_EQ(expiries[i].id, 11u);
  }
  EXPECT_EQ(expiries[3].window, windowB());
  EXPECT_EQ(expiries[3].id, 2u);
}

TEST_F(TimersTest, KilledBeforeItsTimeNeverFiresAndKillingTwiceIsHarmless) {
  plat::SetTimer(windowA(), 1, 5);
  EXPECT_EQ(plat::KillTimer(windowA(), 1), 1);
  EXPECT_EQ(plat::KillTimer(windowA(), 1), 0);
  plat::SetTimer(windowA(), 2, 30);
  runUntil(1);
  EXPECT_EQ(expiries[0].id, 2u);
}

TEST_F(TimersTest, SettingAgainRestartsTheOneTimerInsteadOfAddingAnother) {
  // Re-armed with a long period: were the short one still there, it would
  // fire first.
  plat::SetTimer(windowA(), 1, 5);
  plat::SetTimer(windowA(), 1, 60);
  plat::SetTimer(windowB(), 1, 30);
  runUntil(2);
  EXPECT_EQ(expiries[0].window, windowB());
  EXPECT_EQ(expiries[1].window, windowA());
}

}  // namespace
