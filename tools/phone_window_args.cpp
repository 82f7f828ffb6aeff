/*
 * Turns the phone window's command line into a WindowPlace. Each "--at" must be followed by two
 * coordinates, and parseCoordinate reads each one as an optional minus and decimal digits no
 * larger than 32767. Any other argument, or a missing or bad pair, fails with a message.
 */
#include "tools/phone_window_args.h"

const char kPhoneWindowUsage[] =
    "usage: phone_window [--at X Y]\n"
    "--at places the window's top left corner at X Y on the screen.";

namespace {

// Window coordinates travel in 16 signed bits in the window's messages.
constexpr long kMaxCoordinate = 32767;

// An optional minus and decimal digits, nothing else: "12px" or "" is a
// mistake, not 12 or 0.
bool parseCoordinate(const std::string& text, int* value) {
  const bool negative = !text.empty() && text[0] == '-';
  const size_t first = negative ? 1 : 0;
  // A lone "-" or an empty text has no digits, so it fails.
  if (text.size() == first) return false;
  long v = 0;
  for (size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Checking after each digit keeps v small: "40000" stops at its fifth digit.
    if (v > kMaxCoordinate) return false;
  }
  *value = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace

bool parsePhoneWindowArgs(const std::vector<std::string>& args,
                          WindowPlace* place, std::string* error) {
  *place = WindowPlace();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--at") {
      *error = "unknown argument " + args[i];
      return false;
    }
    // Fewer than two words after "--at" fail here: for {"--at", "5"}, i + 2 is 2, which is not
    // below the size.
    if (i + 2 >= args.size() || !parseCoordinate(args[i + 1], &place->x) ||
        !parseCoordinate(args[i + 2], &place->y)) {
      *error = "--at needs X and Y, whole numbers from -32767 to 32767";
      return false;
    }
    place->given = true;
    // A later "--at" overwrites an earlier one.
    i += 2;
  }
  return true;
}
