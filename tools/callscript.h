// Call scripts: a call as a list of radio notifications with the time between
// them, kept as text so a person can write one. The tests replay them against
// the in-memory device and the phone emulator sends them to the program.
//
//   # comment
//   <delay-ms> callerid <number>        caller identification, 1576 bytes;
//                                       the number is the rest of the line
//   <delay-ms> ring                     one ring, 32 bytes
//   <delay-ms> connect                  the call was answered, 16 bytes
//   <delay-ms> end                      the call is over, no payload
//   <delay-ms> notify <code> <size> [<number>]
//                                       any code (hex with 0x) and payload
//                                       size; the number, if given, is
//                                       written at byte 24 as far as it fits
//
// The delay is the wait before the step, counted from the step before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/radio_records.h"

struct CallStep {
  uint32_t delayMs;
  uint32_t code;
  std::vector<uint8_t> payload;
  int line;  // where the step stands in the script, for messages
};

// Parses a whole script. On a bad line it returns false and says why in
// `error` (with the line number); `steps` then holds the lines before it.
bool parseCallScript(const std::string& text, std::vector<CallStep>* steps,
                     std::string* error);
