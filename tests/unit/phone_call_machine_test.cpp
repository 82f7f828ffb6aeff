/*
 * Drives a PhoneCallMachine through a Phone helper whose player callback keeps each sequence of
 * call steps it is asked to play and numbers the plays from 1. The tests cover which buttons each
 * state enables and what each press plays and reports. They also cover how the form fields are
 * checked, how sent records count rings, and how the end of a play, current or already replaced,
 * moves the state.
 */
#include "tools/phone_call_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/emulator_command.h"

namespace {

// enabled() reports buttons in this order, so each expected list follows it.
const PhoneButton kButtons[] = {
    PhoneButton::kCall,         PhoneButton::kAnswer,  PhoneButton::kReject,
    PhoneButton::kLeaveRinging, PhoneButton::kEndCall, PhoneButton::kPlay};

std::vector<uint32_t> codes(const std::vector<CallStep>& steps) {
  std::vector<uint32_t> out;
  for (const CallStep& s : steps) out.push_back(s.code);
  return out;
}

// Builds a sent record with a zero payload of the given size and 0 in its first field.
SentRecord sent(uint32_t code, size_t size, bool delivered = true) {
  return SentRecord{0, code, std::vector<uint8_t>(size, 0), delivered};
}

// The window's side: keeps each play the machine starts, numbered as the
// player numbers them.
struct Phone {
  std::vector<std::vector<CallStep>> plays;
  // The play number is the vector's size after the push, so the first play is 1 and lastPlay gives
  // 0 before any play.
  PhoneCallMachine machine{[this](std::vector<CallStep> steps) {
    plays.push_back(std::move(steps));
    return static_cast<uint64_t>(plays.size());
  }};

  uint64_t lastPlay() const { return plays.size(); }
  // Ends the latest play as if every record was delivered.
  void finishLast() { machine.finished(lastPlay(), true); }
  std::vector<PhoneButton> enabled() const {
    std::vector<PhoneButton> out;
    for (PhoneButton b : kButtons)
      if (machine.enabled(b)) out.push_back(b);
    return out;
  }
};

// Fields are the number, the rings, the interval in ms and the gives-up time in ms, given as text
// for call to parse.
const CallForm kForm{"+49 170 1234567", "3", "1000", "8000"};

// A loader that ignores the path and always succeeds with one ring step of 32 zero bytes.
bool loads(const std::string&, std::vector<CallStep>* steps, std::string*) {
  *steps = {CallStep{0, kRingCode, std::vector<uint8_t>(32, 0), 1}};
  return true;
}

TEST(PhoneCallMachine, EnablesTheButtonsThatMakeSenseInEachState) {
  using B = PhoneButton;
  struct Case {
    const char* state;
    void (*reach)(Phone&);
    std::vector<PhoneButton> enabled;
  };
  // Each case starts from a new Phone, reaches its state through presses, and lists the buttons
  // that state enables.
  const Case cases[] = {
      {"idle", [](Phone&) {}, {B::kCall, B::kPlay}},
      {"ringing",
       [](Phone& p) { p.machine.call(kForm); },
       {B::kAnswer, B::kReject, B::kLeaveRinging}},
      {"connected",
       [](Phone& p) {
         p.machine.call(kForm);
         p.machine.answer();
         // Finishing the answer's play keeps the call connected, and only End call is enabled.
         p.finishLast();
       },
       {B::kEndCall}},
      {"left ringing",
       [](Phone& p) {
         p.machine.call(kForm);
         p.machine.leaveRinging();
         p.finishLast();
       },
       {B::kEndCall}},
      {"playing a script",
       [](Phone& p) { p.machine.playScript("a", loads); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Phone phone;
    c.reach(phone);
    EXPECT_EQ(phone.enabled(), c.enabled);
  }
}

// call plays the same codes as buildCall with a reject outcome after 8000 ms. The last step waits
// 8000 ms and step 2 waits the 1000 ms interval.
TEST(PhoneCallMachine, CallSendsTheCallThatGivesUpAfterTheLastRing) {
  Phone phone;
  const PhoneUpdate update = phone.machine.call(kForm);
  EXPECT_EQ(update.status, "Calling from +49 170 1234567\xE2\x80\xA6");
  EXPECT_EQ(phone.machine.state(), CallState::kRinging);
  CallOptions options;
  options.number = kForm.number;
  options.rings = 3;
  options.intervalMs = 1000;
  options.outcome = CallOutcome::kReject;
  options.outcomeAfterMs = 8000;
  ASSERT_EQ(phone.plays.size(), 1u);
  const std::vector<CallStep> want = buildCall(options);
  EXPECT_EQ(codes(phone.plays[0]), codes(want));
  EXPECT_EQ(phone.plays[0].back().delayMs, 8000u);
  EXPECT_EQ(phone.plays[0][2].delayMs, 1000u);
  EXPECT_EQ(phone.plays[0][0].payload, want[0].payload);
}

TEST(PhoneCallMachine, ACallWithABadFieldSendsNothingAndNamesTheField) {
  struct Case {
    CallForm form;
    CallField field;
    const char* status;
  };
  // Rings must be 0 to 1000, so 1001 and an empty field fail. "1 s" is not a number, and -1 and
  // 4294967296 fall outside 0 to 4294967295.
  const Case cases[] = {
      {{"1", "1001", "0", "0"},
       CallField::kRings,
       "Rings: a number from 0 to 1000, please."},
      {{"1", "", "0", "0"},
       CallField::kRings,
       "Rings: a number from 0 to 1000, please."},
      {{"1", "3", "1 s", "0"},
       CallField::kInterval,
       "Interval: a number from 0 to 4294967295, please."},
      {{"1", "3", "0", "-1"},
       CallField::kGivesUp,
       "Gives up after: a number from 0 to 4294967295, please."},
      {{"1", "3", "0", "4294967296"},
       CallField::kGivesUp,
       "Gives up after: a number from 0 to 4294967295, please."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Phone phone;
    const PhoneUpdate update = phone.machine.call(c.form);
    EXPECT_EQ(update.badField, c.field);
    EXPECT_EQ(update.status, c.status);
    // A bad field plays nothing, and the machine stays idle.
    EXPECT_TRUE(phone.plays.empty());
    EXPECT_EQ(phone.machine.state(), CallState::kIdle);
  }
}

// Each press replaces what the call still had to send; the state follows at
// once, so that a second press cannot come in between.
TEST(PhoneCallMachine, EachPressSendsItsRecordAndMovesTheCallOn) {
  // Each press is checked for the codes of the second play, the first step's payload size, and the
  // state right after the press and again after its play ends.
  struct Case {
    const char* press;
    PhoneUpdate (*act)(PhoneCallMachine&);
    std::vector<uint32_t> codes;
    size_t payloadSize;
    CallState after;
  };
  const Case cases[] = {
      {"answer",
       [](PhoneCallMachine& m) { return m.answer(); },
       {kConnectCode},
       16,
       CallState::kConnected},
      {"reject",
       [](PhoneCallMachine& m) { return m.reject(); },
       {kCallEndCode},
       0,
       CallState::kIdle},
      {"leave ringing",
       [](PhoneCallMachine& m) { return m.leaveRinging(); },
       {},
       0,
       CallState::kSilent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    Phone phone;
    phone.machine.call(kForm);
    EXPECT_FALSE(c.act(phone.machine).status.empty());
    ASSERT_EQ(phone.plays.size(), 2u);
    EXPECT_EQ(codes(phone.plays[1]), c.codes);
    if (!c.codes.empty()) {
      EXPECT_EQ(phone.plays[1][0].payload.size(), c.payloadSize);
    }
    EXPECT_EQ(phone.machine.state(), c.after);
    phone.finishLast();
    EXPECT_EQ(phone.machine.state(), c.after);
  }
}

// From connected or silent, End call plays one call-end record, and finishing that play leaves the
// machine idle.
TEST(PhoneCallMachine, EndCallHangsUpAnAnsweredOrSilentCall) {
  for (bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "answered" : "left ringing");
    Phone phone;
    phone.machine.call(kForm);
    answered ? phone.machine.answer() : phone.machine.leaveRinging();
    phone.finishLast();
    EXPECT_EQ(phone.machine.endCall().status, "The call ended.");
    EXPECT_EQ(codes(phone.plays.back()), std::vector<uint32_t>{kCallEndCode});
    phone.finishLast();
    EXPECT_EQ(phone.machine.state(), CallState::kIdle);
  }
}

// When idle, the call presses return an empty status and play nothing. While ringing, call,
// playScript and End call do the same, so one play remains and the state stays ringing.
TEST(PhoneCallMachine, APressOnADisabledButtonDoesNothing) {
  Phone phone;
  EXPECT_TRUE(phone.machine.answer().status.empty());
  EXPECT_TRUE(phone.machine.reject().status.empty());
  EXPECT_TRUE(phone.machine.leaveRinging().status.empty());
  EXPECT_TRUE(phone.machine.endCall().status.empty());
  EXPECT_TRUE(phone.plays.empty());
  phone.machine.call(kForm);
  EXPECT_TRUE(phone.machine.call(kForm).status.empty());
  EXPECT_TRUE(phone.machine.playScript("a", loads).status.empty());
  EXPECT_TRUE(phone.machine.endCall().status.empty());
  EXPECT_EQ(phone.plays.size(), 1u);
  EXPECT_EQ(phone.machine.state(), CallState::kRinging);
}

// The caller id record gives no status. Only delivered rings count, so the third record, which was
// not delivered, leaves the count at 1, and the next ring reads "2 of 3".
TEST(PhoneCallMachine, CountsTheRingsTheProgramTook) {
  Phone phone;
  phone.machine.call(kForm);
  EXPECT_TRUE(
      phone.machine.recordSent(sent(kCallerIdCode, 1576)).status.empty());
  EXPECT_EQ(phone.machine.recordSent(sent(kRingCode, 32)).status,
            "Ringing: 1 of 3. Answer, Reject or Leave ringing?");
  EXPECT_TRUE(
      phone.machine.recordSent(sent(kRingCode, 32, false)).status.empty());
  EXPECT_EQ(phone.machine.recordSent(sent(kRingCode, 32)).status,
            "Ringing: 2 of 3. Answer, Reject or Leave ringing?");
  // Once answered, a ring still in flight is no longer news.
  phone.machine.answer();
  EXPECT_TRUE(phone.machine.recordSent(sent(kRingCode, 32)).status.empty());
}

TEST(PhoneCallMachine, TheEndOfAPlayMovesTheCallOn) {
  struct Case {
    const char* what;
    bool script;
    bool allDelivered;
    const char* status;
  };
  // Whether every record was delivered picks the status. In every case the machine ends idle.
  const Case cases[] = {
      {"a call nobody answered", false, true,
       "Nobody answered; the caller gave up."},
      {"a script played", true, true, "The script was played."},
      {"no program took a call", false, false,
       "No running program took the record. Start the program, press "
       "ACTIVATE, then try again."},
      {"no program took a script", true, false,
       "No running program took the record. Start the program, press "
       "ACTIVATE, then try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Phone phone;
    c.script ? phone.machine.playScript("a", loads) : phone.machine.call(kForm);
    EXPECT_EQ(phone.machine.finished(phone.lastPlay(), c.allDelivered).status,
              c.status);
    EXPECT_EQ(phone.machine.state(), CallState::kIdle);
  }
}

// The player may tell of a play's end after a press replaced it: the call
// then goes on as the press left it.
TEST(PhoneCallMachine, TheEndOfAReplacedPlayChangesNothing) {
  // Answering replaced play 1, so the late end of play 1 is ignored. The answer's own play then
  // ending undelivered drops the call to idle.
  Phone phone;
  phone.machine.call(kForm);
  const uint64_t call = phone.lastPlay();
  phone.machine.answer();
  EXPECT_TRUE(phone.machine.finished(call, false).status.empty());
  EXPECT_EQ(phone.machine.state(), CallState::kConnected);
  // An answered call that the program stopped taking ends.
  phone.machine.finished(phone.lastPlay(), false);
  EXPECT_EQ(phone.machine.state(), CallState::kIdle);
}

// An empty path asks for a script, and a failed load puts the loader's error into the status. A
// successful load plays the loader's steps and moves the machine to playing.
TEST(PhoneCallMachine, PlayNeedsAScriptThatReads) {
  Phone phone;
  EXPECT_EQ(phone.machine.playScript("", loads).status,
            "Choose a call script first (Browse\xE2\x80\xA6).");
  const auto unreadable = [](const std::string& path, std::vector<CallStep>*,
                             std::string* error) {
    *error = path + ": line 2: unknown step";
    return false;
  };
  EXPECT_EQ(phone.machine.playScript("x.call", unreadable).status,
            "The script was not played: x.call: line 2: unknown step.");
  EXPECT_TRUE(phone.plays.empty());
  EXPECT_EQ(phone.machine.state(), CallState::kIdle);

  EXPECT_EQ(phone.machine.playScript("x.call", loads).status,
            "Playing the script\xE2\x80\xA6");
  ASSERT_EQ(phone.plays.size(), 1u);
  EXPECT_EQ(codes(phone.plays[0]), std::vector<uint32_t>{kRingCode});
  EXPECT_EQ(phone.machine.state(), CallState::kPlaying);
}

}  // namespace
