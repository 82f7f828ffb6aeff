// The radio notifications as the radio layer hands them to the program: the
// codes of caller identification, ring, connect and end, and the caller's
// record. Only the payload size tells the last three apart on the receiving
// side; the backends and the tools that feed the program build them here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kCallerIdCode = 0x00080001u;
constexpr uint32_t kRingCode = 0x00020001u;
constexpr uint32_t kConnectCode = 0x00020002u;
constexpr uint32_t kCallEndCode = 0x00020003u;

// A caller-identification record of `size` bytes with `number` (UTF-8) at
// byte 24, NUL-terminated when there is room, cut where there is not.
std::vector<uint8_t> makeCallerRecord(const std::string& number,
                                      uint32_t size = 1576);
