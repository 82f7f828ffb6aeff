// The phone window's command line: `phone_window [--at X Y]`.
#pragma once

#include <string>
#include <vector>

extern const char kPhoneWindowUsage[];

struct WindowPlace {
  bool given = false;  // else the system places the window
  int x = 0;
  int y = 0;
};

// Reads the arguments after the program name. False, with the reason, when
// they do not fit the usage: X and Y are whole numbers of pixels.
bool parsePhoneWindowArgs(const std::vector<std::string>& args,
                          WindowPlace* place, std::string* error);
