// Plays call steps into the radio channel on a thread of its own, each after
// its delay, for the command-line emulator and the phone window alike. A
// person at the phone window changes a call while it rings (answers it,
// rejects it), so a new call replaces whatever of the old one was still to
// come. Plain C++ threads, so that the timing is tested natively too.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/callscript.h"

struct SentRecord {
  uint64_t atMs;  // since the steps began, when the record went out
  uint32_t code;
  std::vector<uint8_t> payload;
  bool delivered;
};

class CallPlayer {
 public:
  // Hands one record to the program; true once it was taken. Called on the
  // player's thread and may block until the program has handled it.
  using Send = std::function<bool(uint32_t code,
                                  const std::vector<uint8_t>& payload)>;

  // Both called on the player's thread: after each record, and once the last
  // step of a play() has gone out (or a record was not delivered, which
  // drops the rest). A play() may come between a finish and its onFinished,
  // so the number tells which play() finished.
  struct Listener {
    virtual void onSent(const SentRecord& record) = 0;
    virtual void onFinished(uint64_t play, bool allDelivered) = 0;

   protected:
    ~Listener() = default;
  };

  CallPlayer(Send send, Listener* listener);
  // Drops the steps still to come and waits for a record in flight.
  ~CallPlayer();
  CallPlayer(const CallPlayer&) = delete;
  CallPlayer& operator=(const CallPlayer&) = delete;

  // Drops the steps still to come and plays `steps` instead. The first delay
  // counts from now, every other from the delivery of the step before it.
  // No onFinished for the steps dropped: the new ones finish instead.
  // Returns the number that onFinished gives for these steps.
  uint64_t play(std::vector<CallStep> steps);

  // Blocks until every step has gone out or one was not delivered; true
  // when all were delivered.
  bool wait();

 private:
  void run();

  Send send_;
  Listener* listener_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<CallStep> pending_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastSent_;
  uint64_t generation_ = 0;  // counts play() calls
  bool busy_ = false;        // steps of the current play() are outstanding
  bool allDelivered_ = true;
  bool stopping_ = false;
  std::thread thread_;
};
