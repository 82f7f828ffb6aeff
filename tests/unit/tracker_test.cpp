/*
 * Drives the call tracker through the fake device and checks what it sends, which timer calls it
 * makes and what it leaves in callState. Input arrives three ways: whole recorded fixtures
 * replayed after a per-case settings change, single script lines parsed by step() and passed to
 * sendNotification, and raw payloads handed to readCallerNumber or onNotify. Every test starts
 * from freshEngine(), so no call state or sent message carries over between tests. armedExpiry
 * takes a reply timer's expiry out of the fake, so tests can deliver it late, twice or after a
 * cancel. The watcher tests run watcherThread detached and wait for a count of fake sleeps before
 * checking the radio registration.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/settings.h"
#include "engine/text.h"
#include "engine/tracker.h"
#include "platform/fake/device.h"
#include "platform/timer.h"
#include "tests/unit/replay.h"

namespace {

// Copied into replySettings before every script case; expected messages compare against these same
// strings, so a case shows which text was chosen by naming kMain or kSecond.
const std::u16string kMain = u"main text";
const std::u16string kSecond = u"second text";
const std::u16string kMobile = u"+4917012345678";

// One parameter of ScriptTest: a fixture file, a label for failures, a settings change and every
// message the replay must send, in order, each as a time, a destination number and a text.
struct ScriptCase {
  const char* fixture;
  const char* what;
  std::function<void(ReplySettings&)> configure;
  std::vector<SentMessage> expected;
};

void none(ReplySettings&) {}
void onCancel(ReplySettings& s) { s.replyOnCancel = 1; }
void bothOnCancel(ReplySettings& s) {
  s.replyOnCancel = 1;
  s.secondReplyOnCancel = 1;
}
// With ringsBeforeReply 0 a single ring already arms the reply, as the single_ring_silence cases
// show.
void firstRingArms(ReplySettings& s) { s.ringsBeforeReply = 0; }

// gtest finds this overload through argument-dependent lookup and uses it to name each instance by
// fixture and label instead of dumping the struct's bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.fixture << " (" << c.what << ")";
}

class ScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTest, SendsExactlyTheExpectedMessages) {
  const ScriptCase& c = GetParam();
  freshEngine();
  copyText(replySettings.mainText, kMain.c_str());
  copyText(replySettings.secondText, kSecond.c_str());
  // Runs after the texts are copied, so a case can change any setting, the texts included, before
  // the replay starts.
  c.configure(replySettings);
  replay(loadFixture(c.fixture));
  EXPECT_EQ(sentMessages(), c.expected) << c.fixture << ": " << c.what;
}

// Several cases share one fixture and differ only in settings. For three_rings_unanswered the
// defaults give one main-text reply at 11000, and adding replyOnCancel adds a second one at 14000
// when the call ends.
const ScriptCase kScriptCases[] = {
    {"three_rings_unanswered.call", "reply 5 s after the third ring", none,
     {{11000, kMobile, kMain}}},
    {"three_rings_unanswered.call", "then again at the end when asked",
     onCancel,
     {{11000, kMobile, kMain}, {14000, kMobile, kMain}}},
    {"three_rings_unanswered.call", "three rings never exceed 3",
     [](ReplySettings& s) { s.ringsBeforeReply = 3; },
     {}},
    {"three_rings_unanswered.call", "the second rules pick the text",
     [](ReplySettings& s) {
       s.secondEnabled = 1;
       s.secondMode = secondPlusOnly;
     },
     {{11000, kMobile, kSecond}}},
    {"three_rings_unanswered.call", "a caller the rules refuse",
     [](ReplySettings& s) { s.mainMode = mainOnlySelected; },
     {}},
    {"single_ring_silence.call", "rings 0: the first ring arms",
     firstRingArms,
     {{5000, kMobile, kMain}}},
    {"single_ring_silence.call", "a negative ring count acts like 0",
     [](ReplySettings& s) { s.ringsBeforeReply = -1; },
     {{5000, kMobile, kMain}}},
    {"single_ring_silence.call", "rings 2: one ring arms nothing", none, {}},
    {"three_rings_answered.call", "answered: no reply, not at the end either",
     bothOnCancel,
     {}},
    {"one_ring_then_end.call", "rejected: main text though not eligible",
     [](ReplySettings& s) {
       s.replyOnCancel = 1;
       s.mainMode = 3;
     },
     {{2000, u"030 1234567", kMain}}},
    {"one_ring_then_end.call", "both cancel flags: one message, main text",
     bothOnCancel,
     {{2000, u"030 1234567", kMain}}},
    {"one_ring_then_end.call", "second text on rejection, second rules off",
     [](ReplySettings& s) { s.secondReplyOnCancel = 1; },
     {{2000, u"030 1234567", kSecond}}},
    {"one_ring_then_end.call", "no cancel flag, nothing", none, {}},
    {"end_before_ring.call", "no ring counted, no reply",
     bothOnCancel,
     {}},
    {"long_ringing.call", "later expiries are refused as repeats", none,
     {{17000, kMobile, kMain}}},
    {"long_ringing.call", "the call end answers again",
     onCancel,
     {{17000, kMobile, kMain}, {30000, kMobile, kMain}}},
    {"quick_rings.call", "rings under 5 s apart hold the reply back", none,
     {}},
    {"quick_rings.call", "so only the call end answers",
     onCancel,
     {{15000, kMobile, kMain}}},
    {"foreign_record_resets.call", "the pending reply is cancelled", none,
     {}},
    {"foreign_record_resets.call", "the caller stays for the next ring",
     firstRingArms,
     {{9000, kMobile, kMain}}},
    {"callerid_other_size.call", "new caller, count and timer kept", none,
     {{7000, u"+4930111", kMain}}},
    {"odd_sizes.call", "other sizes leave the pending reply",
     firstRingArms,
     {{5000, kMobile, kMain}}},
    {"two_calls.call", "each call of the same caller is answered",
     firstRingArms,
     {{5000, kMobile, kMain}, {19000, kMobile, kMain}}},
    {"unidentified_second_call.call", "the unidentified call answers nobody",
     onCancel,
     {{5000, u"+4917011111111", kMain}}},
    {"unidentified_second_call.call", "nor arms the delayed reply",
     firstRingArms,
     {}},
    {"answered_then_unidentified.call", "the answered caller is forgotten",
     [](ReplySettings& s) {
       s.ringsBeforeReply = 0;
       s.replyOnCancel = 1;
       s.secondReplyOnCancel = 1;
     },
     {}},
    {"callerid_after_first_ring.call", "answered once identified", none,
     {{12000, kMobile, kMain}}},
    {"callerid_after_first_ring.call", "and at the end when asked",
     onCancel,
     {{12000, kMobile, kMain}, {16000, kMobile, kMain}}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, ScriptTest,
                         ::testing::ValuesIn(kScriptCases));

// Parses one script line; a parse failure is reported with its error text, and at(0) throws
// instead of reading past an empty result.
CallStep step(const char* line) {
  std::vector<CallStep> steps;
  std::string error;
  EXPECT_TRUE(parseCallScript(line, &steps, &error)) << error;
  return steps.at(0);
}

TEST(Tracker, StateAfterEachKindOfNotification) {
  freshEngine();
  sendNotification(step("0 callerid +4917012345678"));
  EXPECT_EQ(std::u16string(callState.callerNumber), kMobile);
  EXPECT_TRUE(callState.eligible);
  sendNotification(step("0 ring"));
  sendNotification(step("0 ring"));
  EXPECT_EQ(callState.ringCount, 2);
  EXPECT_FALSE(fake::timerArmed(mainWindow, IDT_REPLY));
  sendNotification(step("0 ring"));
  EXPECT_TRUE(fake::timerArmed(mainWindow, IDT_REPLY));

  // A notification with another code and a 1576-byte payload clears the ring count and disarms the
  // reply timer but keeps the caller number.
  sendNotification(step("0 notify 0x00020005 1576"));
  EXPECT_EQ(callState.ringCount, 0);
  EXPECT_FALSE(fake::timerArmed(mainWindow, IDT_REPLY));
  EXPECT_EQ(std::u16string(callState.callerNumber), kMobile);

  // Preset so that the reset done by connect, to a single space, can be seen.
  copyText(callState.lastRepliedNumber, kMobile.c_str());
  sendNotification(step("0 connect"));
  EXPECT_EQ(std::u16string(callState.lastRepliedNumber), u" ");
  // The caller goes with the call, and the outcome with it.
  EXPECT_EQ(std::u16string(callState.callerNumber), u"");
  EXPECT_FALSE(callState.eligible);

  sendNotification(step("0 callerid +4917012345678"));
  replySettings.secondEnabled = 1;
  replySettings.secondMode = secondPlusOnly;
  // The second callerid comes after the second rules are switched on, so useSecond shows that the
  // outcome is worked out again at each caller identification.
  sendNotification(step("0 callerid +4917012345678"));
  EXPECT_TRUE(callState.useSecond);
  copyText(callState.lastRepliedNumber, kMobile.c_str());
  sendNotification(step("0 end"));
  EXPECT_EQ(std::u16string(callState.lastRepliedNumber), u" ");
  EXPECT_EQ(callState.ringCount, 0);
  EXPECT_EQ(std::u16string(callState.callerNumber), u"");
  EXPECT_FALSE(callState.eligible);
  EXPECT_FALSE(callState.useSecond);
}

TEST(Tracker, TimerCallsUseTheMainWindowAndReplyTimer) {
  freshEngine();
  replySettings.ringsBeforeReply = 0;
  replay(loadFixture("single_ring_silence.call"));
  const fake::Call* set = fake::findCall(fake::Op::SetTimer);
  const fake::Call* kill = fake::findCall(fake::Op::KillTimer);
  ASSERT_NE(set, nullptr);
  ASSERT_NE(kill, nullptr);
  // Both calls go to mainWindow with id 11, and the timer is set to 5000; every recorded platform
  // call must also have been made while holding the lock.
  EXPECT_EQ(set->args[0], reinterpret_cast<uintptr_t>(mainWindow));
  EXPECT_EQ(set->args[1], 11u);
  EXPECT_EQ(set->args[2], 5000u);
  EXPECT_EQ(kill->args[0], reinterpret_cast<uintptr_t>(mainWindow));
  EXPECT_EQ(kill->args[1], 11u);
  for (size_t i = 0; i < fake::callCount(); ++i)
    EXPECT_TRUE(fake::call(i).lockHeld) << fake::opName(fake::call(i).op);
}

// A caller and a ring that arms the reply at once: the reply timer's
// expiry, taken before it is delivered.
fake::PendingTimer armedExpiry() {
  freshEngine();
  replySettings.ringsBeforeReply = 0;
  sendNotification(step("0 callerid +4917012345678"));
  sendNotification(step("0 ring"));
  fake::PendingTimer expiry{};
  // Removes the expiry due at 5000 from the fake, so it is delivered only when a test calls
  // fake::deliver.
  EXPECT_TRUE(fake::takeNextExpiry(5000, &expiry));
  return expiry;
}

TEST(Tracker, ExpiryOnItsWayWhenCancelledSendsNothing) {
  const fake::PendingTimer expiry = armedExpiry();
  // The call is connected before the expiry arrives, so the expiry handler must check the call
  // state and not just the timer message; delivering it twice proves neither delivery sends.
  sendNotification(step("0 connect"));
  fake::deliver(expiry);
  fake::deliver(expiry);
  EXPECT_TRUE(sentMessages().empty());
}

TEST(Tracker, TwoExpiriesOfOneArmingSendOnce) {
  const fake::PendingTimer expiry = armedExpiry();
  fake::deliver(expiry);
  fake::deliver(expiry);
  EXPECT_EQ(sentMessages().size(), 1u);
}

TEST(Tracker, OtherTimersOfTheWindowAreNotTheReplyTimer) {
  freshEngine();
  replySettings.ringsBeforeReply = 0;
  sendNotification(step("0 callerid +4917012345678"));
  sendNotification(step("0 ring"));
  // A timer id one above IDT_REPLY must neither send nor disarm the reply timer.
  fake::deliver({mainWindow, IDT_REPLY + 1});
  EXPECT_TRUE(sentMessages().empty());
  EXPECT_TRUE(fake::timerArmed(mainWindow, IDT_REPLY));
}

TEST(Tracker, EndlessRingsSaturateTheCount) {
  freshEngine();
  replySettings.ringsBeforeReply = INT32_MAX - 1;
  sendNotification(step("0 callerid +4917012345678"));
  // The count starts one below the maximum: the next ring brings it to INT32_MAX, which passes
  // ringsBeforeReply (INT32_MAX - 1) and arms the reply, and a further ring must keep it there
  // instead of overflowing.
  callState.ringCount = INT32_MAX - 1;
  sendNotification(step("0 ring"));
  EXPECT_EQ(callState.ringCount, INT32_MAX);
  EXPECT_TRUE(fake::timerArmed(mainWindow, IDT_REPLY));
  sendNotification(step("0 ring"));
  EXPECT_EQ(callState.ringCount, INT32_MAX);
}

struct PayloadCase {
  const char* what;
  std::vector<uint8_t> payload;
  std::u16string number;
};

// Builds a size-byte payload of zeros with the units stored little-endian from byte 24, skipping
// any unit whose high byte would fall outside. For size 35 and six units the sixth needs 24 + 10 +
// 1 = 35 < 35, which fails, so only "12345" is written.
std::vector<uint8_t> withUnits(uint32_t size, const std::u16string& units) {
  std::vector<uint8_t> bytes(size, 0);
  for (size_t i = 0; i < units.size() && 24 + 2 * i + 1 < size; ++i) {
    bytes[24 + 2 * i] = static_cast<uint8_t>(units[i]);
    bytes[25 + 2 * i] = static_cast<uint8_t>(units[i] >> 8);
  }
  return bytes;
}

TEST(Tracker, CallerNumberIsReadWithinThePayloadOnly) {
  const std::u16string longNumber = u"+49 170 1234567 890 1234 5678";
  // Payloads shorter than 26 bytes hold no whole unit and give an empty number; a missing
  // terminator stops the number at the payload's end, and a long number is cut to 23 units.
  const PayloadCase cases[] = {
      {"empty", {}, u""},
      {"header only", withUnits(24, u""), u""},
      {"half a unit", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0, 0, '5'}, u""},
      {"one unit, no terminator", withUnits(26, u"5"), u"5"},
      {"no terminator", withUnits(34, u"12345"), u"12345"},
      {"odd size", withUnits(35, u"123456"), u"12345"},
      {"cut at 23", withUnits(1576, longNumber), longNumber.substr(0, 23)},
      {"non-ASCII units", withUnits(1576, u"\u0416\u00c4 12345"),
       u"\u0416\u00c4 12345"},
      {"terminator ends it", withUnits(1576, std::u16string(u"12\0" u"34", 5)),
       u"12"},
  };
  for (const PayloadCase& c : cases) {
    // A heap copy of exactly the payload's size, so a sanitizer build sees
    // any read past it.
    std::vector<uint8_t> exact(c.payload);
    char16_t number[kCallerNumberCapacity];
    // An empty payload is passed as a null pointer with size 0, so readCallerNumber must handle
    // that without reading.
    readCallerNumber(exact.empty() ? nullptr : exact.data(),
                     static_cast<uint32_t>(exact.size()), number);
    EXPECT_EQ(std::u16string(number), c.number) << c.what;
  }
}

TEST(Tracker, CallerIdentificationCodeIgnoresTheMiddleAndTopBits) {
  const struct {
    uint32_t code;
    bool identifies;
  } cases[] = {{0x00080001u, true},  {0xFF08FF01u, true},
               {0x00080002u, false}, {0x00090001u, false},
               {0x00180001u, false}, {0x00000001u, false}};
  for (const auto& c : cases) {
    freshEngine();
    const std::vector<uint8_t> record = makeCallerRecord("+4917012345678", 100);
    onNotify(c.code, record.data(), 100, kRadioCallbackParam);
    EXPECT_EQ(std::u16string(callState.callerNumber) == kMobile, c.identifies)
        << std::hex << c.code;
  }
}

TEST(Tracker, WatcherRegistersForEveryClassThenSleeps) {
  freshEngine();
  std::thread watcher(watcherThread, nullptr);
  watcher.detach();  // it never ends, as on the phone
  // Spins until the fake has counted kSleepsBeforeParking sleeps, by which point the watcher has
  // registered and settled into its sleep loop.
  while (fake::countCalls(fake::Op::Sleep) < fake::kSleepsBeforeParking)
    std::this_thread::yield();

  const fake::Call* reg = fake::findCall(fake::Op::RIL_Initialize);
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->args[0], 1u);
  // The registration must pass onResult and onNotify as callbacks and &radioHandle as the place
  // where the handle is stored.
  EXPECT_EQ(reg->args[1], reinterpret_cast<uintptr_t>(&onResult));
  EXPECT_EQ(reg->args[2], reinterpret_cast<uintptr_t>(&onNotify));
  EXPECT_EQ(reg->args[3], 0xFFFFFFFFu);
  EXPECT_EQ(reg->args[4], 0x55AA55AAu);
  EXPECT_EQ(reg->args[5], reinterpret_cast<uintptr_t>(&radioHandle));
  EXPECT_NE(radioHandle, nullptr);
  for (size_t n = 0; n < fake::kSleepsBeforeParking; ++n)
    EXPECT_EQ(fake::findCall(fake::Op::Sleep, n)->args[0], 100u);

  // Notifications now reach the tracker through the registration.
  const std::vector<uint8_t> record = makeCallerRecord("+4917012345678");
  fake::notify(0x00080001u, record.data(), 1576);
  EXPECT_EQ(std::u16string(callState.callerNumber), kMobile);
}

TEST(Tracker, FailedRegistrationMeansNoNotificationEver) {
  freshEngine();
  fake::failCall(fake::Op::RIL_Initialize);
  std::thread watcher(watcherThread, nullptr);
  watcher.detach();
  while (fake::countCalls(fake::Op::Sleep) < fake::kSleepsBeforeParking)
    std::this_thread::yield();
  // With RIL_Initialize failing, the fake has no registration, so a notification reaches no
  // callback and no caller number appears.
  EXPECT_FALSE(fake::radioRegistered());
  const std::vector<uint8_t> record = makeCallerRecord("+4917012345678");
  fake::notify(0x00080001u, record.data(), 1576);
  EXPECT_EQ(std::u16string(callState.callerNumber), u"");
}

}  // namespace
