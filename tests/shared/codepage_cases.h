// Code page 1252 as both real builds must convert to it: what it lacks
// becomes "?" (one for each unit, no best fit), and the output is
// terminated when there is room.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"

inline void checkCodePage1252Cases() {
  const struct {
    const char16_t* text;
    const char* bytes;
  } cases[] = {
      {u"\u0416ukov", "?ukov"},                // Cyrillic
      {u"\u0141\u00f3d\u017a", "?\xF3" "d?"},  // not "Lodz"
      {u"a\U0001F600b", "a??b"},               // an emoji of two units
      {u"a\xD800" u"b", "a?b"},                // a surrogate on its own
      {u"\u20ac 5 \u0178\u2122", "\x80 5 \x9F\x99"},
      {u"\u0081\u00ff", "\x81\xFF"},
  };
  for (const auto& c : cases) {
    char out[32];
    std::memset(out, 'x', sizeof out);
    const size_t n = plat::wcstombs(out, c.text, sizeof out);
    EXPECT_EQ(std::string(out, n), c.bytes);
    EXPECT_EQ(out[n], '\0');
  }
}
