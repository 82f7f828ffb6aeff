/*
 * Shared checks for the settings store: a sample record, a field-by-field comparison, a
 * save-then-load round trip, and a load over known old values. All of them work on the global
 * replySettings that saveSettings and loadSettings read and write, so each call leaves that record
 * changed.
 */
#include "tests/support/settings_checks.h"

#include <gtest/gtest.h>

#include "engine/text.h"
#include "store/settings_store.h"

// Values such as 7, -1, 9, -2 and 123456 lie outside plain on/off flags and small counts, so a
// store that clamped or dropped a field would fail the comparison.
ReplySettings sampleSettings(const std::u16string& mainText,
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

void expectSameSettings(const ReplySettings& a, const ReplySettings& b) {
  EXPECT_EQ(a.activated, b.activated);
  EXPECT_EQ(a.secondEnabled, b.secondEnabled);
  EXPECT_EQ(a.ringsBeforeReply, b.ringsBeforeReply);
  EXPECT_EQ(a.replyOnCancel, b.replyOnCancel);
  EXPECT_EQ(a.mainMode, b.mainMode);
  // Texts are compared up to their terminators, so units after the end do not matter.
  EXPECT_EQ(std::u16string(a.mainText), std::u16string(b.mainText));
  EXPECT_EQ(a.secondRings, b.secondRings);
  EXPECT_EQ(a.secondReplyOnCancel, b.secondReplyOnCancel);
  EXPECT_EQ(a.secondMode, b.secondMode);
  EXPECT_EQ(std::u16string(a.secondText), std::u16string(b.secondText));
}

void expectRoundTrip(const ReplySettings& saved) {
  replySettings = saved;
  saveSettings();
  // Every field, activated included, gets another value first, so any field that loadSettings
  // leaves alone shows up as a mismatch.
  replySettings = sampleSettings(u"other", u"other");
  replySettings.activated = 0;
  loadSettings();
  expectSameSettings(replySettings, saved);
}

std::vector<uint8_t> unterminatedUnits(size_t count, char16_t unit) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < count; ++i) {
    // Low byte first: unit 0x0041 gives 0x41, then 0x00.
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

void expectLoadedOverOld(const StoredValueCase& c) {
  copyText(replySettings.mainText, u"old");
  replySettings.mainMode = 1;
  replySettings.ringsBeforeReply = 5;
  loadSettings();
  EXPECT_EQ(std::u16string(replySettings.mainText), c.mainText) << c.what;
  EXPECT_EQ(replySettings.mainMode, c.mainMode) << c.what;
  EXPECT_EQ(replySettings.ringsBeforeReply, c.ringsBeforeReply) << c.what;
  EXPECT_EQ(replySettings.secondRings, 9) << c.what;  // the rest still loads
  // Whatever was stored, index 159 must be a terminator after the load, so a long or unterminated
  // stored text cannot leave mainText without an end.
  EXPECT_EQ(replySettings.mainText[159], 0) << c.what;
}
