// The daemon's configuration commands: they load the settings, the
// contacts and the ticks as the program does, and change them as the
// settings screens would.
#pragma once

constexpr int kCommandFailed = 1;
constexpr int kUsageError = 2;

// Prints the ten settings, the rule summaries and the contacts with their
// ticks of both replies.
int showCommand();

// Changes one of the ten settings within the screens' limits; refuses
// anything else and then changes nothing.
int setCommand(const char* name, const char* value);

// Ticks (or unticks) a category, and so its numbers, or a number for the
// reply `kind` ("main" or "second"), and saves as "Save and back" does.
int tickCommand(bool tick, const char* kind, const char* what);
