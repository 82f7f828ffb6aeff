/*
 * Builds caller-identification payloads in the layout that readCallerNumber reads.
 */
#include "platform/common/radio_records.h"

#include "platform/common/utf8.h"

namespace {

constexpr uint32_t kNumberOffset = 24;

}  // namespace

std::vector<uint8_t> makeCallerRecord(const std::string& number,
                                      uint32_t size) {
  std::vector<uint8_t> record(size, 0);
  for (uint32_t i = 0; i < 4 && i < size; ++i)
    record[i] = static_cast<uint8_t>(size >> (8 * i));
  uint32_t at = kNumberOffset;
  for (char16_t unit : utf16FromUtf8(number)) {
    // For example, a record of size 30 holds three units at bytes 24 to 29 and no terminator. A
    // larger record keeps its zero bytes after the number as the terminator.
    if (at + 1 >= size) break;
    record[at] = static_cast<uint8_t>(unit & 0xFF);
    record[at + 1] = static_cast<uint8_t>(unit >> 8);
    at += 2;
  }
  return record;
}
