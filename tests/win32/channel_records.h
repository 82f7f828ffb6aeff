// The records a sender of the channel tests sends: record `index` of the
// sender with code base `base` has code base + index and a payload whose
// size and bytes follow from that code, so the receiving side can tell
// whether a record arrived whole without being told what was sent.
#pragma once

#include <cstdint>
#include <vector>

namespace channel_records {

inline std::vector<uint8_t> payloadOf(uint32_t code) {
  // Sizes from 0 up to well past the largest notification.
  std::vector<uint8_t> bytes((code * 37u) % 3001u);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(code * 31u + i * 7u + (i >> 8));
  return bytes;
}

}  // namespace channel_records
