/*
 * Checks that parsePhoneWindowArgs accepts either no arguments or exactly "--at" followed by two
 * whole numbers, and rejects anything else with a non-empty error. From the cases, a leading minus
 * is allowed but a plus sign is not, 32767 is accepted and 32768 is refused, and a trailing unit,
 * an empty or lone "-" value, a missing or extra value and an unknown flag all fail.
 */
#include "tools/phone_window_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PhoneWindowArgs, TakesWholeNumbersOnly) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    int x, y;
  };
  const Case cases[] = {
      {{}, true, 0, 0},
      {{"--at", "240", "0"}, true, 240, 0},
      {{"--at", "-1280", "32767"}, true, -1280, 32767},
      {{"--at", "240"}, false, 0, 0},
      {{"--at", "12px", "0"}, false, 0, 0},
      {{"--at", "", "0"}, false, 0, 0},
      {{"--at", "-", "0"}, false, 0, 0},
      {{"--at", "+5", "0"}, false, 0, 0},
      {{"--at", "0", "32768"}, false, 0, 0},
      {{"--at", "0", "99999999999999999999"}, false, 0, 0},
      {{"--at", "1", "2", "3"}, false, 0, 0},
      {{"--size", "1", "2"}, false, 0, 0},
  };
  for (const Case& c : cases) {
    std::string joined;
    // Each argument is wrapped in brackets so that an empty argument still shows in the trace as
    // "[]".
    for (const std::string& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    WindowPlace place;
    std::string error;
    ASSERT_EQ(parsePhoneWindowArgs(c.args, &place, &error), c.ok);
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    // given is expected to be true exactly when "--at" was passed; an empty argument list succeeds
    // with given false and the position at 0, 0.
    EXPECT_EQ(place.given, !c.args.empty());
    EXPECT_EQ(place.x, c.x);
    EXPECT_EQ(place.y, c.y);
  }
}

}  // namespace
