/*
 * Tests CallPlayer. It sends a list of steps through a Send callback, each after its delay, and
 * reports every sent record and the end of each play to a Listener. Recorder acts as both the
 * receiving side and the listener. Its callbacks can arrive while the test thread waits, so its
 * members take the mutex and waits use the condition variable. A new play replaces the steps left
 * from the previous one, a refused record ends the play, and destroying the player does not wait
 * for pending delays.
 */
#include "tools/call_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

CallStep step(uint32_t delayMs, uint32_t code, size_t size = 0) {
  // The payload is size zero bytes, and the last field is left 0.
  return CallStep{delayMs, code, std::vector<uint8_t>(size, 0), 0};
}

// The program's side of the channel and the window's listener in one: keeps
// what arrived and when, and can refuse a record.
struct Recorder : CallPlayer::Listener {
  // The time is taken inside take, so delays are measured at the moment of sending.
  struct Arrival {
    uint32_t code;
    Clock::time_point at;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Arrival> arrivals;
  std::vector<SentRecord> sent;
  std::vector<std::pair<uint64_t, bool>> finished;
  uint32_t refuse = 0xFFFFFFFFu;  // a code the program does not take

  // Reached through Send. Returning false tells the player that the record was not delivered.
  bool take(uint32_t code) {
    std::lock_guard<std::mutex> lock(mutex);
    arrivals.push_back({code, Clock::now()});
    return code != refuse;
  }
  void onSent(const SentRecord& record) override {
    std::lock_guard<std::mutex> lock(mutex);
    sent.push_back(record);
    changed.notify_all();
  }
  void onFinished(uint64_t play, bool all) override {
    std::lock_guard<std::mutex> lock(mutex);
    finished.push_back({play, all});
    changed.notify_all();
  }
  // The predicate form returns at once if n records are already reported, and it rides out
  // spurious wake-ups.
  void waitForSent(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return sent.size() >= n; });
  }
  std::vector<uint32_t> codes() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<uint32_t> out;
    for (const Arrival& a : arrivals) out.push_back(a.code);
    return out;
  }
};

CallPlayer::Send into(Recorder* recorder) {
  // The payload is ignored. The recorder must outlive the player.
  return [recorder](uint32_t code, const std::vector<uint8_t>&) {
    return recorder->take(code);
  };
}

long msBetween(Clock::time_point a, Clock::time_point b) {
  // Truncates to whole milliseconds.
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

TEST(CallPlayer, SendsEachStepAfterItsDelayAndTellsWhenDone) {
  Recorder recorder;
  CallPlayer player(into(&recorder), &recorder);
  const uint64_t play = player.play({step(0, 1, 1576), step(0, kRingCode, 32),
                                     step(60, kRingCode, 32),
                                     step(40, kCallEndCode)});
  EXPECT_TRUE(player.wait());
  EXPECT_EQ(recorder.codes(),
            (std::vector<uint32_t>{1, kRingCode, kRingCode, kCallEndCode}));
  // Each delay counts from the delivery of the step before it.
  EXPECT_GE(msBetween(recorder.arrivals[1].at, recorder.arrivals[2].at), 60);
  EXPECT_GE(msBetween(recorder.arrivals[2].at, recorder.arrivals[3].at), 40);
  ASSERT_EQ(recorder.sent.size(), 4u);
  EXPECT_EQ(recorder.sent[0].payload.size(), 1576u);
  // Delays of 0, 0, 60 and 40 ms put the last step at least 60 + 40 = 100 ms after the play began.
  EXPECT_GE(recorder.sent[3].atMs, 100u);
  EXPECT_TRUE(recorder.sent[3].delivered);
  {
    // The finish report can come after wait() returns, so the test waits for it.
    std::unique_lock<std::mutex> lock(recorder.mutex);
    recorder.changed.wait(lock, [&] { return !recorder.finished.empty(); });
  }
  EXPECT_EQ(recorder.finished,
            (std::vector<std::pair<uint64_t, bool>>{{play, true}}));
}

// Answering while it rings: the rings still to come and the caller's giving
// up are dropped, the connect goes out at once, and only the answer's steps
// finish.
TEST(CallPlayer, ANewPlayReplacesTheStepsStillToCome) {
  // The first play sends two steps and then sits in a 5000 ms delay. The connect must arrive
  // within 2000 ms of the answer, well before that delay ends. The 20 ms sleep leaves room for a
  // late finish report of the first play, which must not come.
  Recorder recorder;
  CallPlayer player(into(&recorder), &recorder);
  const uint64_t call = player.play(
      {step(0, 1), step(0, kRingCode), step(5000, kRingCode),
       step(5000, kCallEndCode)});
  recorder.waitForSent(2);
  const Clock::time_point answered = Clock::now();
  const uint64_t answer = player.play({step(0, kConnectCode)});
  EXPECT_NE(answer, call);
  EXPECT_TRUE(player.wait());
  EXPECT_EQ(recorder.codes(),
            (std::vector<uint32_t>{1, kRingCode, kConnectCode}));
  EXPECT_LT(msBetween(answered, recorder.arrivals[2].at), 2000);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::lock_guard<std::mutex> lock(recorder.mutex);
  EXPECT_EQ(recorder.finished,
            (std::vector<std::pair<uint64_t, bool>>{{answer, true}}));
}

TEST(CallPlayer, ARecordNotDeliveredDropsTheRest) {
  Recorder recorder;
  recorder.refuse = kRingCode;
  // A refused ring makes wait() return false. The call-end step is never sent, and the second
  // record is marked undelivered.
  CallPlayer player(into(&recorder), &recorder);
  player.play({step(0, 1), step(0, kRingCode), step(0, kCallEndCode)});
  EXPECT_FALSE(player.wait());
  EXPECT_EQ(recorder.codes(), (std::vector<uint32_t>{1, kRingCode}));
  ASSERT_EQ(recorder.sent.size(), 2u);
  EXPECT_FALSE(recorder.sent[1].delivered);

  // The next call starts afresh.
  recorder.refuse = 0xFFFFFFFFu;
  player.play({step(0, kCallEndCode)});
  EXPECT_TRUE(player.wait());
}

TEST(CallPlayer, EndsWithoutWaitingForStepsStillToCome) {
  // The 60 s delay is still pending when the player is destroyed. The block must end within 10 s,
  // and the call-end code never arrives.
  Recorder recorder;
  const Clock::time_point begun = Clock::now();
  {
    CallPlayer player(into(&recorder), &recorder);
    player.play({step(0, 1), step(60000, kCallEndCode)});
    recorder.waitForSent(1);
  }
  EXPECT_LT(msBetween(begun, Clock::now()), 10000);
  EXPECT_EQ(recorder.codes(), (std::vector<uint32_t>{1}));
}

}  // namespace
