// How many replies the SMS service sends in an hour at most: caller numbers
// can be forged and each text may cost the user money. Set by the daemon from
// MaxRepliesPerHour in the group [Daemon] of the key file.
#pragma once

#include <cstdint>

namespace linux_sms {

constexpr uint32_t kDefaultRepliesPerHour = 30;
constexpr uint32_t kMinRepliesPerHour = 1;
constexpr uint32_t kMaxRepliesPerHour = 1000;

// Takes effect from the next reply. Any thread.
void setRepliesPerHour(uint32_t cap);

}  // namespace linux_sms
