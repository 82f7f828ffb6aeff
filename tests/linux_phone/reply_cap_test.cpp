// The cap on replies counts a sliding hour on the clock it is given.
#include <gtest/gtest.h>

#include "platform/linux/reply_cap.h"

namespace {

using linux_sms::ReplyCap;
constexpr uint64_t kHour = ReplyCap::kHourMs;

TEST(ReplyCap, HoldsBackPastTheCapUntilTheOldestIsAnHourOld) {
  ReplyCap cap;
  const uint64_t start = 5000;  // any monotonic origin
  EXPECT_TRUE(cap.admit(start, 3));
  EXPECT_TRUE(cap.admit(start + 10, 3));
  EXPECT_TRUE(cap.admit(start + 20 * 60 * 1000, 3));
  EXPECT_FALSE(cap.admit(start + 30 * 60 * 1000, 3));
  // One ms before the first reply's hour is over it still counts.
  EXPECT_FALSE(cap.admit(start + kHour - 1, 3));
  EXPECT_TRUE(cap.admit(start + kHour, 3));
  // The second reply (start + 10) is still within the hour.
  EXPECT_FALSE(cap.admit(start + kHour + 9, 3));
  EXPECT_TRUE(cap.admit(start + kHour + 10, 3));
}

TEST(ReplyCap, HeldBackRepliesDoNotCount) {
  ReplyCap cap;
  EXPECT_TRUE(cap.admit(0, 1));
  for (uint64_t t = 1; t < kHour; t += 60 * 1000) EXPECT_FALSE(cap.admit(t, 1));
  EXPECT_TRUE(cap.admit(kHour, 1));
}

TEST(ReplyCap, ACapChangedBetweenRepliesAppliesToTheNext) {
  ReplyCap cap;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(cap.admit(i, 10));
  EXPECT_FALSE(cap.admit(10, 5));  // lowered to what was already sent
  EXPECT_FALSE(cap.admit(20, 2));
  EXPECT_TRUE(cap.admit(30, 6));   // raised again
  EXPECT_FALSE(cap.admit(40, 6));
  // An hour after the first five, only the one at 30 still counts.
  EXPECT_TRUE(cap.admit(kHour + 4, 2));
  EXPECT_FALSE(cap.admit(kHour + 5, 2));
}

}  // namespace
