/*
 * Caps replies per sliding hour by their admission times.
 */
#include "platform/linux/reply_cap.h"

namespace linux_sms {

bool ReplyCap::admit(uint64_t nowMs, uint32_t cap) {
  // Entries exactly an hour old already expire.
  while (!admitted_.empty() && nowMs - admitted_.front() >= kHourMs)
    admitted_.pop_front();
  if (admitted_.size() >= cap) return false;
  admitted_.push_back(nowMs);
  return true;
}

}  // namespace linux_sms
