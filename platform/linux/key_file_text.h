// Rules about the text of the key file settings.ini that need no GLib, so
// that they are tested on their own: where a line stops the key file parser
// and why, where a value's line is, and the bounded numbers of [Daemon].
#pragma once

#include <cstdint>
#include <string>

namespace linuxdev {

struct LineProblem {
  int line = 0;  // from 1; 0 when there is none
  std::string why;
};

// The first line that GLib's key file parser refuses, with the reason in
// words; line 0 when it accepts every line.
LineProblem firstRefusedLine(const std::string& text);

// The line of the last `key` in `group` (GLib keeps the last of
// duplicates); names compared ignoring ASCII case, as the registry does.
// 0 when there is none.
int lineOfKey(const std::string& text, const std::string& group,
              const std::string& key);

// A whole decimal number from `min` to `max`, nothing else around it.
bool parseBoundedNumber(const std::string& text, uint32_t min, uint32_t max,
                        uint32_t* value);

}  // namespace linuxdev
