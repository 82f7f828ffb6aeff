// What the program hears of the phone's incoming calls. ModemManager reports
// calls, not rings, and the program's call state holds one caller at a time,
// so this turns the calls of every modem into the one stream of records the
// program expects: caller identification and a first ring when a call is
// taken up, rings at the ring interval until the ring that arms the delayed
// reply, connect, end.
//
// One call is followed at a time. A call that rings while the followed one
// still rings waits, silently, and is taken up when that one ends or is
// answered; once the followed call is answered the person is busy with it,
// so a call that rings then (a waiting call) is followed instead, and the
// answered call's end is not passed on (its connect already closed it for
// the program, and an end now would close the new caller's call).
//
// No GLib here: the radio layer feeds the events in and lends the outside
// world through CallPort. Not thread-safe; the radio layer calls it from its
// main loop only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/radio_settings.h"

namespace linux_radio {

class CallPort {
 public:
  virtual ~CallPort() = default;
  virtual void deliver(uint32_t code, const std::vector<uint8_t>& payload) = 0;
  // One timer per call: starting it again restarts it; its expiry comes back
  // as CallTracker::timerFired(call).
  virtual void startTimer(const std::string& call, uint32_t ms) = 0;
  virtual void stopTimer(const std::string& call) = 0;
  // The call taken up rings on this modem: the reply leaves on it.
  virtual void callOnModem(const std::string& modem) = 0;
  virtual void log(const std::string& line) = 0;
};

class CallTracker {
 public:
  // ModemManager may learn the number just after the call appears (RING
  // comes before +CLIP); this long a call waits for its number.
  static constexpr uint32_t kNumberGraceMs = 1000;

  explicit CallTracker(CallPort& port) : port_(port) {}

  // Applies from the next ring on.
  void setRingPlan(uint32_t intervalMs, int ringsBeforeReply);

  // An incoming call rings (or waits); `number` may be empty.
  void ringing(const std::string& call, const std::string& modem,
               const std::string& number);
  void numberKnown(const std::string& call, const std::string& number);
  void answered(const std::string& call);
  // Terminated, or deleted before it was seen terminated.
  void ended(const std::string& call);
  void modemGone(const std::string& modem);
  void timerFired(const std::string& call);

 private:
  enum class Phase {
    kAwaitingNumber,  // grace timer running
    kWaiting,         // ready, another call is followed
    kRinging,         // followed; ring timer running until its last ring
    kAnswered,        // followed and answered
    kSetAside,        // answered, then a waiting call was taken up
  };
  struct Call {
    std::string modem;
    std::string number;
    Phase phase = Phase::kAwaitingNumber;
    uint64_t order = 0;  // first come, first taken up
    int rings = 0;
  };

  // The followed call, or null.
  Call* followed();
  void takeUpNext();
  void announce(const std::string& path, Call& call);
  void ring(const std::string& path, Call& call);
  std::string describe(const Call& call) const;

  CallPort& port_;
  uint32_t intervalMs_ = kDefaultRingIntervalMs;
  int ringsBeforeReply_ = 2;
  std::map<std::string, Call> calls_;  // by call path
  std::string followed_;               // path of the followed call, or empty
  uint64_t nextOrder_ = 0;
};

}  // namespace linux_radio
