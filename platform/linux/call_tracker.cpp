#include "platform/linux/call_tracker.h"

#include "platform/common/radio_records.h"
#include "platform/radio.h"

namespace linux_radio {

void CallTracker::setRingPlan(uint32_t intervalMs, int ringsBeforeReply) {
  intervalMs_ = intervalMs;
  ringsBeforeReply_ = ringsBeforeReply;
}

CallTracker::Call* CallTracker::followed() {
  auto found = calls_.find(followed_);
  return found == calls_.end() ? nullptr : &found->second;
}

std::string CallTracker::describe(const Call& call) const {
  return call.number.empty() ? "(no number)" : call.number;
}

void CallTracker::ringing(const std::string& path, const std::string& modem,
                          const std::string& number) {
  if (calls_.count(path) != 0) return;
  Call& call = calls_[path];
  call.modem = modem;
  call.number = number;
  call.order = nextOrder_++;
  if (number.empty()) {
    port_.startTimer(path, kNumberGraceMs);
    return;
  }
  call.phase = Phase::kWaiting;
  takeUpNext();
}

void CallTracker::numberKnown(const std::string& path,
                              const std::string& number) {
  auto found = calls_.find(path);
  if (found == calls_.end() || number.empty()) return;
  Call& call = found->second;
  call.number = number;
  if (call.phase != Phase::kAwaitingNumber) return;
  port_.stopTimer(path);
  call.phase = Phase::kWaiting;
  takeUpNext();
}

void CallTracker::takeUpNext() {
  Call* current = followed();
  if (current != nullptr && current->phase != Phase::kAnswered) return;
  std::map<std::string, Call>::iterator next = calls_.end();
  for (auto at = calls_.begin(); at != calls_.end(); ++at)
    if (at->second.phase == Phase::kWaiting &&
        (next == calls_.end() || at->second.order < next->second.order))
      next = at;
  if (next == calls_.end()) return;
  if (current != nullptr) current->phase = Phase::kSetAside;
  announce(next->first, next->second);
}

void CallTracker::announce(const std::string& path, Call& call) {
  followed_ = path;
  call.phase = Phase::kRinging;
  port_.log("incoming call from " + describe(call) + " on " + call.modem);
  port_.callOnModem(call.modem);
  port_.deliver(plat::RIL_NOTIFY_CALLERID,
                makeCallerRecord(call.number, plat::RILREMOTEPARTYINFO_SIZE));
  ring(path, call);
}

// Rings go on until the one that arms the delayed reply (the program arms it
// at the ring after "Rings number" rings), then stop: each ring would
// restart the reply's wait, so further rings would hold the reply back
// until the caller gives up.
void CallTracker::ring(const std::string& path, Call& call) {
  port_.deliver(kRingCode, std::vector<uint8_t>(plat::RILRINGINFO_SIZE, 0));
  ++call.rings;
  const int64_t armingRing =
      ringsBeforeReply_ < 0 ? 1 : int64_t{ringsBeforeReply_} + 1;
  if (call.rings < armingRing) port_.startTimer(path, intervalMs_);
}

void CallTracker::timerFired(const std::string& path) {
  auto found = calls_.find(path);
  if (found == calls_.end()) return;
  Call& call = found->second;
  if (call.phase == Phase::kAwaitingNumber) {
    call.phase = Phase::kWaiting;
    takeUpNext();
  } else if (call.phase == Phase::kRinging) {
    ring(path, call);
  }
}

void CallTracker::answered(const std::string& path) {
  auto found = calls_.find(path);
  if (found == calls_.end()) return;
  Call& call = found->second;
  if (call.phase != Phase::kRinging) {
    // Taken before the program heard of it: it never will.
    if (call.phase == Phase::kAwaitingNumber ||
        call.phase == Phase::kWaiting) {
      port_.stopTimer(path);
      calls_.erase(found);
    }
    return;
  }
  port_.stopTimer(path);
  call.phase = Phase::kAnswered;
  port_.log("call from " + describe(call) + " answered");
  port_.deliver(kConnectCode,
                std::vector<uint8_t>(plat::RILCONNECTINFO_SIZE, 0));
  takeUpNext();
}

void CallTracker::ended(const std::string& path) {
  auto found = calls_.find(path);
  if (found == calls_.end()) return;
  port_.stopTimer(path);
  const std::string number = describe(found->second);
  calls_.erase(found);
  if (path != followed_) return;
  followed_.clear();
  port_.log("call from " + number + " ended");
  port_.deliver(kCallEndCode, {});
  takeUpNext();
}

void CallTracker::modemGone(const std::string& modem) {
  // The other calls of the modem go first, silently, so that the end of
  // the followed one does not take up a call that is gone too.
  for (auto at = calls_.begin(); at != calls_.end();) {
    if (at->second.modem == modem && at->first != followed_) {
      port_.stopTimer(at->first);
      at = calls_.erase(at);
    } else {
      ++at;
    }
  }
  Call* current = followed();
  if (current != nullptr && current->modem == modem) ended(followed_);
}

}  // namespace linux_radio
