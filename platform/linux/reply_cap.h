// The most replies sent in any hour: caller numbers can be forged and each
// text may cost the user money. A sliding hour, so a burst at the end of one
// clock hour and another at the start of the next still count together.
// Not thread-safe; the caller holds its own lock.
#pragma once

#include <cstdint>
#include <deque>

namespace linux_sms {

class ReplyCap {
 public:
  static constexpr uint64_t kHourMs = 60 * 60 * 1000;

  // True when fewer than `cap` replies were admitted in the hour up to
  // `nowMs` (a monotonic clock); the reply then counts from `nowMs` on.
  bool admit(uint64_t nowMs, uint32_t cap);

 private:
  std::deque<uint64_t> admitted_;  // oldest first, never more than the cap
};

}  // namespace linux_sms
