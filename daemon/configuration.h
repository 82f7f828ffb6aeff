// The daemon's configuration: the ten reply settings, the [Daemon] keys,
// the contacts and their ticks, read from one look at settings.ini
// (linuxdev::SettingsFile), with every problem named by file and line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "platform/linux/phone_numbers.h"
#include "platform/linux/settings_file.h"

enum class Allowed { flag, rings, mainMode, secondMode, text };

struct Setting {
  const char* name;
  int32_t ReplySettings::*number;  // null for a text
  char16_t (ReplySettings::*text)[kReplyTextCapacity];
  Allowed allowed;
};

// The registry's names, in its order.
extern const Setting kSettings[10];

enum class DaemonKeyKind { number, fileName, region };

// A key of [Daemon]: a number within limits, a file name or a region.
struct DaemonKey {
  const char* name;
  uint32_t min;
  uint32_t max;
  uint32_t fallback;
  const char* meaning;
  DaemonKeyKind kind;
};

extern const DaemonKey kDaemonKeys[5];
inline constexpr const DaemonKey& kRingIntervalKey = kDaemonKeys[0];
inline constexpr const DaemonKey& kRepliesPerHourKey = kDaemonKeys[1];
inline constexpr const DaemonKey& kRegionKey = kDaemonKeys[3];
inline constexpr const DaemonKey& kNotifyKey = kDaemonKeys[4];

bool isFileNameKey(const DaemonKey& key);

// Region= as written, empty when there is none.
std::string configuredRegion(const linuxdev::SettingsFile& file);

// The home region of the numbers: the network's (`operatorCode`), else
// Region=, else the locale's.
linux_numbers::HomeRegion homeRegion(const linuxdev::SettingsFile& file,
                                     const std::string& operatorCode);

// The key's number in the file, or its fallback when there is none or it
// is outside the limits.
uint32_t daemonNumber(const linuxdev::SettingsFile& file, const DaemonKey& key);

// What in a readable file the daemon cannot use, each as "PATH: line N:
// why": a [Daemon] number outside its limits, a reply setting in none of
// the stored forms (which would count as missing).
std::vector<std::string> valueProblems(const linuxdev::SettingsFile& file);

// The contacts and their ticks, as the program imports them, and then the
// numbers of every ticked category ticked too: the phone's address book
// changes under the daemon, and a contact who joins a ticked category is
// meant by it. True when the contacts could be read.
bool importPhoneContacts();

// The ten values and the contacts with their ticks, as the program loads
// them at its start, the numbers compared for `home`. True when the
// contacts could be read.
bool loadReplyConfiguration(const linux_numbers::HomeRegion& home);
