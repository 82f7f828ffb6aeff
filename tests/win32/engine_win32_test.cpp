// The reply engine on the real platform: the watcher registers onNotify with
// the radio stand-in, another process places a call, the reply lands in the
// outbox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "engine/tracker.h"
#include "platform/win32/radio_channel.h"
#include "tests/win32/support.h"

namespace {

constexpr wchar_t kCaller[] = L"+4917012345678";

// The watcher thread as the shell starts it, once for this process.
bool watcherRunning() {
  // The static local starts the watcher once per process, however many tests call this. Success is
  // judged by whether findChannel, given 10000, finds the radio channel; the handle is closed at
  // once.
  static const bool running = [] {
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void*) -> DWORD { return watcherThread(nullptr); }, nullptr, 0,
        nullptr);
    if (thread == nullptr) return false;
    ::CloseHandle(thread);
    void* channel = radio_channel::findChannel(10000);
    radio_channel::closeChannel(channel);
    return channel != nullptr;
  }();
  return running;
}

class EngineOnWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(watcherRunning());
    // A fresh outbox path for each test, and the Fail knob removed, so a failing service from an
    // earlier test cannot leak into this one.
    outbox_ = support::freshTempPath(L"engine-outbox");
    support::setSmsKnob(L"Outbox", outbox_);
    support::deleteSmsKnob(L"Fail");
    // Written while no record is on its way; the radio thread reads it.
    resetReplySettings();
    resetTables();
    replySettings.activated = 1;
    replySettings.replyOnCancel = 1;
  }
  void TearDown() override {
    support::deleteSmsKnob(L"Outbox");
    DeleteFileW(outbox_.c_str());
  }

  void placeCall(const std::vector<std::wstring>& steps) {
    std::string script;
    for (const std::wstring& line : steps) script += support::toUtf8(line) + "\n";
    // Preset to 99 so that a script run that never reports an exit code cannot pass as 0.
    DWORD exitCode = 99;
    ASSERT_TRUE(support::playCallScript(script, &exitCode));
    EXPECT_EQ(exitCode, 0u);
  }

  // A call that rings once and is given up by the caller.
  void missedCall() {
    placeCall({std::wstring(L"0 callerid ") + kCaller, L"0 ring", L"0 end"});
  }

  std::vector<support::OutboxRecord> outbox() {
    std::string bytes, error;
    std::vector<support::OutboxRecord> records;
    // An outbox file that was never written counts as no records, which is how the answered and
    // failing cases show that nothing was sent.
    if (!support::readFile(outbox_, &bytes)) return records;
    EXPECT_TRUE(support::parseOutbox(bytes, &records, &error)) << error;
    return records;
  }

  void expectOneReply(const std::u16string& text, const std::string& utf8) {
    const auto records = outbox();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(support::isTimestamp(records[0].stamp));
    EXPECT_EQ(records[0].destination, support::toUtf8(kCaller));
    // The size field is the text's UTF-16 units times two, so a text of 20 units is recorded as
    // "40".
    EXPECT_EQ(records[0].size, std::to_string(text.size() * 2));
    EXPECT_EQ(records[0].text, utf8);
  }

  std::wstring outbox_;
};

}  // namespace

TEST_F(EngineOnWin32, AMissedCallGetsTheMainTextInUtf8) {
  const std::u16string text = u"Bin gleich zur\u00FCck \u2013 \u0416";
  copyText(replySettings.mainText, text.c_str());
  missedCall();
  // The same text as the UTF-8 bytes the outbox must hold: the umlaut, en dash and Cyrillic letter
  // take two, three and two bytes.
  expectOneReply(text, "Bin gleich zur\xC3\xBC" "ck \xE2\x80\x93 \xD0\x96");
}

TEST_F(EngineOnWin32, ANewlineInTheTextIsEscapedInTheOutbox) {
  const std::u16string text = u"Call me\nlater \\ thanks";
  copyText(replySettings.mainText, text.c_str());
  missedCall();
  std::string raw;
  ASSERT_TRUE(support::readFile(outbox_, &raw));
  // In the raw file the newline and backslash are escaped and a tab comes before the text;
  // parseOutbox must turn them back into the original.
  EXPECT_NE(raw.find("\tCall me\\nlater \\\\ thanks\n"), std::string::npos)
      << raw;
  expectOneReply(text, "Call me\nlater \\ thanks");
}

TEST_F(EngineOnWin32, AnAnsweredCallGetsNoReply) {
  copyText(replySettings.mainText, u"not sent");
  placeCall({std::wstring(L"0 callerid ") + kCaller, L"0 ring", L"0 connect",
             L"0 end"});
  EXPECT_TRUE(outbox().empty());
}

TEST_F(EngineOnWin32, AFailingServiceSendsNothing) {
  copyText(replySettings.mainText, u"not sent");
  support::setSmsKnob(L"Fail", L"send");
  missedCall();
  // The knob is removed right after the call, before the outbox is read, so the check sees only
  // what the failing send left.
  support::deleteSmsKnob(L"Fail");
  EXPECT_TRUE(outbox().empty());
}
