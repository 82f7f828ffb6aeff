// What the program hears of the phone's calls: the records, with the time
// on a fake clock at which each goes out, for the calls of one or two modems.
#include "platform/linux/call_tracker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/common/radio_records.h"
#include "platform/radio.h"

namespace {

using linux_radio::CallTracker;
using Records = std::vector<std::string>;

// Records as "TIME what": "0 id +49...", "3000 ring", "connect", "end".
class FakePort : public linux_radio::CallPort {
 public:
  CallTracker* tracker = nullptr;
  Records records;
  std::vector<std::string> modems;  // callOnModem, in order

  void deliver(uint32_t code, const std::vector<uint8_t>& payload) override {
    std::string what;
    if (code == plat::RIL_NOTIFY_CALLERID &&
        payload.size() == plat::RILREMOTEPARTYINFO_SIZE) {
      what = "id ";
      for (size_t at = 24; at + 1 < payload.size() && payload[at] != 0; at += 2)
        what += static_cast<char>(payload[at]);
    } else if (code == kRingCode && payload.size() == plat::RILRINGINFO_SIZE) {
      what = "ring";
    } else if (code == kConnectCode &&
               payload.size() == plat::RILCONNECTINFO_SIZE) {
      what = "connect";
    } else if (code == kCallEndCode && payload.empty()) {
      what = "end";
    } else {
      what = "unexpected record";
    }
    records.push_back(std::to_string(now_) + " " + what);
  }
  void startTimer(const std::string& call, uint32_t ms) override {
    due_[call] = now_ + ms;
  }
  void stopTimer(const std::string& call) override { due_.erase(call); }
  void callOnModem(const std::string& modem) override {
    modems.push_back(modem);
  }
  void log(const std::string&) override {}

  // Moves the clock on, firing each timer at its time, earliest first.
  void advance(uint64_t ms) {
    const uint64_t until = now_ + ms;
    for (;;) {
      auto next = due_.end();
      for (auto at = due_.begin(); at != due_.end(); ++at)
        if (at->second <= until &&
            (next == due_.end() || at->second < next->second))
          next = at;
      if (next == due_.end()) break;
      now_ = next->second;
      const std::string call = next->first;
      due_.erase(next);
      tracker->timerFired(call);
    }
    now_ = until;
  }
  size_t timersRunning() const { return due_.size(); }

 private:
  uint64_t now_ = 0;
  std::map<std::string, uint64_t> due_;
};

const std::string kCallA = "/org/freedesktop/ModemManager1/Call/1";
const std::string kCallB = "/org/freedesktop/ModemManager1/Call/2";
const std::string kModem0 = "/org/freedesktop/ModemManager1/Modem/0";
const std::string kModem1 = "/org/freedesktop/ModemManager1/Modem/1";

class CallTrackerTest : public ::testing::Test {
 protected:
  CallTrackerTest() { port.tracker = &tracker; }
  Records take() {
    Records taken;
    taken.swap(port.records);
    return taken;
  }
  FakePort port;
  CallTracker tracker{port};
};

// The rings stop at the one that arms the delayed reply, so the reply's 5 s
// wait runs out while the call still rings.
TEST_F(CallTrackerTest, RingsUpToTheRingThatArmsTheReply) {
  struct Case {
    int ringsBeforeReply;
    Records expected;
  };
  const Case cases[] = {
      {0, {"0 id +4917012345678", "0 ring"}},
      {-1, {"0 id +4917012345678", "0 ring"}},
      {2, {"0 id +4917012345678", "0 ring", "3000 ring", "6000 ring"}},
      {4,
       {"0 id +4917012345678", "0 ring", "3000 ring", "6000 ring",
        "9000 ring", "12000 ring"}},
  };
  for (const Case& c : cases) {
    FakePort port;
    CallTracker tracker(port);
    port.tracker = &tracker;
    tracker.setRingPlan(3000, c.ringsBeforeReply);
    tracker.ringing(kCallA, kModem0, "+4917012345678");
    port.advance(60000);  // the call rings on, unanswered
    EXPECT_EQ(port.records, c.expected) << "Rings number " << c.ringsBeforeReply;
    EXPECT_EQ(port.timersRunning(), 0u);
    tracker.ended(kCallA);
    EXPECT_EQ(port.records.back(), "60000 end");
  }
}

// The ring already on its way keeps its time; the count and the interval
// after it are the new plan's.
TEST_F(CallTrackerTest, ANewRingPlanAppliesFromTheNextRing) {
  tracker.setRingPlan(1000, 2);
  tracker.ringing(kCallA, kModem0, "+4917012345678");
  port.advance(1000);
  tracker.setRingPlan(5000, 3);
  port.advance(60000);
  EXPECT_EQ(take(), (Records{"0 id +4917012345678", "0 ring", "1000 ring",
                             "2000 ring", "7000 ring"}));
}

// RING comes before +CLIP: the number is awaited for a second, then the call
// is taken up with what is known. A number that comes later changes nothing.
TEST_F(CallTrackerTest, TheNumberThatComesAfterTheCall) {
  tracker.setRingPlan(1000, 0);
  tracker.ringing(kCallA, kModem0, "");
  port.advance(400);
  EXPECT_TRUE(take().empty());
  tracker.numberKnown(kCallA, "+4917012345678");
  EXPECT_EQ(take(), (Records{"400 id +4917012345678", "400 ring"}));
  port.advance(5000);
  EXPECT_TRUE(take().empty()) << "the grace timer was stopped";

  tracker.ringing(kCallB, kModem0, "");
  tracker.ended(kCallA);
  take();
  port.advance(999);
  EXPECT_TRUE(take().empty());
  port.advance(1);
  EXPECT_EQ(take(), (Records{"6400 id ", "6400 ring"}));
  tracker.numberKnown(kCallB, "+4917099999999");
  port.advance(5000);
  EXPECT_TRUE(take().empty());
}

TEST_F(CallTrackerTest, AnsweredThenEnded) {
  tracker.setRingPlan(1000, 5);
  tracker.ringing(kCallA, kModem0, "+4917012345678");
  port.advance(1500);
  tracker.answered(kCallA);
  port.advance(10000);
  tracker.answered(kCallA);
  tracker.ended(kCallA);
  EXPECT_EQ(take(), (Records{"0 id +4917012345678", "0 ring", "1000 ring",
                             "1500 connect", "11500 end"}));
}

// The call apps delete a call as soon as it ends, sometimes before its end
// was seen: the deletion ends it, once. A call deleted before the program
// heard of it (while its number was awaited) ends without a word.
TEST_F(CallTrackerTest, CallsThatEndOrVanish) {
  tracker.setRingPlan(1000, 2);
  tracker.ringing(kCallA, kModem0, "+4917012345678");
  port.advance(500);
  tracker.ended(kCallA);  // terminated
  tracker.ended(kCallA);  // then deleted
  port.advance(10000);
  EXPECT_EQ(take(), (Records{"0 id +4917012345678", "0 ring", "500 end"}));

  tracker.ringing(kCallB, kModem0, "");
  port.advance(500);
  tracker.ended(kCallB);
  port.advance(10000);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(port.timersRunning(), 0u);
}

// A second call while the first still rings waits without a record and is
// taken up when the first ends; the rings are the followed call's alone.
TEST_F(CallTrackerTest, TwoCallsRingingAtOnce) {
  tracker.setRingPlan(1000, 2);
  tracker.ringing(kCallA, kModem0, "+4917011111111");
  port.advance(500);
  tracker.ringing(kCallB, kModem1, "+4917022222222");
  port.advance(3000);
  EXPECT_EQ(take(), (Records{"0 id +4917011111111", "0 ring", "1000 ring",
                             "2000 ring"}));
  tracker.ended(kCallA);
  port.advance(3000);
  tracker.ended(kCallB);
  EXPECT_EQ(take(), (Records{"3500 end", "3500 id +4917022222222", "3500 ring",
                             "4500 ring", "5500 ring", "6500 end"}));
  EXPECT_EQ(port.modems, (std::vector<std::string>{kModem0, kModem1}));

  // A waiting call that ends before its turn leaves no trace.
  tracker.ringing(kCallA, kModem0, "+4917011111111");
  tracker.ringing(kCallB, kModem0, "+4917022222222");
  tracker.ended(kCallB);
  tracker.ended(kCallA);
  port.advance(5000);
  EXPECT_EQ(take(), (Records{"6500 id +4917011111111", "6500 ring",
                             "6500 end"}));
}

// While the person talks, a call that comes in is one they cannot take: it
// is followed in place of the answered call, whose end the program has
// then no use for (its connect closed it; an end would close the new one).
TEST_F(CallTrackerTest, ACallThatWaitsWhileOneIsActive) {
  tracker.setRingPlan(1000, 0);
  tracker.ringing(kCallA, kModem0, "+4917011111111");
  tracker.answered(kCallA);
  port.advance(2000);
  tracker.ringing(kCallB, kModem0, "+4917022222222");
  port.advance(1000);
  tracker.ended(kCallA);
  port.advance(1000);
  tracker.ended(kCallB);
  EXPECT_EQ(take(), (Records{"0 id +4917011111111", "0 ring", "0 connect",
                             "2000 id +4917022222222", "2000 ring",
                             "4000 end"}));

  // Answered in its turn, the waiting call connects as any other.
  tracker.ringing(kCallA, kModem0, "+4917011111111");
  tracker.answered(kCallA);
  tracker.ringing(kCallB, kModem0, "+4917022222222");
  tracker.answered(kCallB);
  tracker.ended(kCallB);
  tracker.ended(kCallA);
  EXPECT_EQ(take(), (Records{"4000 id +4917011111111", "4000 ring",
                             "4000 connect", "4000 id +4917022222222",
                             "4000 ring", "4000 connect", "4000 end"}));
}

// A modem that goes away ends its followed call, and takes its waiting
// calls with it rather than announcing them; another modem's call goes on.
TEST_F(CallTrackerTest, AModemThatGoesAway) {
  const std::string kCallC = "/org/freedesktop/ModemManager1/Call/3";
  tracker.setRingPlan(1000, 0);
  tracker.ringing(kCallA, kModem0, "+4917011111111");
  tracker.ringing(kCallB, kModem0, "+4917022222222");
  tracker.ringing(kCallC, kModem1, "+4917033333333");
  tracker.modemGone(kModem0);
  tracker.ended(kCallB);
  EXPECT_EQ(take(), (Records{"0 id +4917011111111", "0 ring", "0 end",
                             "0 id +4917033333333", "0 ring"}));
  EXPECT_EQ(port.modems.back(), kModem1);
  tracker.modemGone(kModem0);
  EXPECT_TRUE(take().empty());
}

}  // namespace
