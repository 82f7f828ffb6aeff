// What the settings tests of the registry build and the key file build
// share: a record with an unusual value in every field, the comparison of
// two records, and the load over a record that a value must not spoil.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/text.h"
#include "store/settings_store.h"

inline ReplySettings sampleSettings(const std::u16string& mainText,
                                    const std::u16string& secondText) {
  ReplySettings s;
  s.activated = 1;
  s.secondEnabled = 7;
  s.ringsBeforeReply = -1;
  s.replyOnCancel = 1;
  s.mainMode = 9;
  copyText(s.mainText, mainText.c_str());
  s.secondRings = 123456;
  s.secondReplyOnCancel = 0;
  s.secondMode = -2;
  copyText(s.secondText, secondText.c_str());
  return s;
}

inline void expectSameSettings(const ReplySettings& a,
                               const ReplySettings& b) {
  EXPECT_EQ(a.activated, b.activated);
  EXPECT_EQ(a.secondEnabled, b.secondEnabled);
  EXPECT_EQ(a.ringsBeforeReply, b.ringsBeforeReply);
  EXPECT_EQ(a.replyOnCancel, b.replyOnCancel);
  EXPECT_EQ(a.mainMode, b.mainMode);
  EXPECT_EQ(std::u16string(a.mainText), std::u16string(b.mainText));
  EXPECT_EQ(a.secondRings, b.secondRings);
  EXPECT_EQ(a.secondReplyOnCancel, b.secondReplyOnCancel);
  EXPECT_EQ(a.secondMode, b.secondMode);
  EXPECT_EQ(std::u16string(a.secondText), std::u16string(b.secondText));
}

// Saves `saved`, puts other values in the record, loads, and compares.
inline void expectRoundTrip(const ReplySettings& saved) {
  replySettings = saved;
  saveSettings();
  replySettings = sampleSettings(u"other", u"other");
  replySettings.activated = 0;
  loadSettings();
  expectSameSettings(replySettings, saved);
}

// `count` units of `unit` as a stored text holds them, with no terminator.
inline std::vector<uint8_t> unterminatedUnits(size_t count, char16_t unit) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// A value stored under `name`, and what loading it over a record that
// holds the main text "old", main mode 1 and 5 rings leaves in it.
struct StoredValueCase {
  const char* what;
  const char16_t* name;
  uint32_t type;
  std::vector<uint8_t> bytes;
  std::u16string mainText;
  int32_t mainMode;
  int32_t ringsBeforeReply;
};

// Loads over that record and checks it; "2 Rings number" must have been
// stored as 9, so the values after a bad one still load.
inline void expectLoadedOverOld(const StoredValueCase& c) {
  copyText(replySettings.mainText, u"old");
  replySettings.mainMode = 1;
  replySettings.ringsBeforeReply = 5;
  loadSettings();
  EXPECT_EQ(std::u16string(replySettings.mainText), c.mainText) << c.what;
  EXPECT_EQ(replySettings.mainMode, c.mainMode) << c.what;
  EXPECT_EQ(replySettings.ringsBeforeReply, c.ringsBeforeReply) << c.what;
  EXPECT_EQ(replySettings.secondRings, 9) << c.what;  // the rest still loads
  EXPECT_EQ(replySettings.mainText[159], 0) << c.what;
}
