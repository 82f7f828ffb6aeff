// How the app reads and writes the configuration: loaded once at the
// start as the daemon loads it; every change stored at once, the typed
// text a moment after the last key; nothing stored over a file that could
// not be read.
#pragma once

#include <string>
#include <vector>

#include "engine/tables.h"

struct LoadResult {
  std::string problem;                // why settings.ini cannot be used
  std::vector<std::string> warnings;  // values in it the daemon cannot use
  bool contactsRead = false;
};

LoadResult loadConfiguration();

// False once a load found the file unusable.
bool storingAllowed();

// Stores the ten values in one write; false when not allowed or failed
// (reported through the function given to onStoreFailure).
bool storeSettings();
// What "Save and back" stores for `kind`, in one write as storeSettings.
bool storeNumberRules(ReplyKind kind);
// The same, a moment after the last of a run of calls (typing).
void storeSettingsSoon();
// Stores what storeSettingsSoon still holds back.
void flushSettings();

void onStoreFailure(void (*report)(const std::string& message));
