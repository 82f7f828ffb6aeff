/*
 * Holds the tables of the ten reply settings and the five daemon keys. It also holds the reads
 * that the daemon and its commands share: a daemon key's number or its fallback, the home region
 * from the network and the Region key, the problems of a settings file, and the loading of
 * settings and contacts. loadReplyConfiguration fixes the order in which the daemon's state is
 * built. The number comparison with its region comes first, then cleared settings and tables, then
 * the stored settings, and last the contacts with their category ticks.
 */
#include "daemon/configuration.h"

#include "engine/tables.h"
#include "engine/tick_rules.h"
#include "platform/linux/key_file_text.h"
#include "platform/linux/radio_settings.h"
#include "platform/linux/sms_settings.h"
#include "platform/common/utf8.h"
#include "platform/registry.h"
#include "store/contact_import.h"
#include "store/settings_store.h"

// Each entry names its value as the store and the commands name it and points to exactly one field
// of ReplySettings, a number or a text; Allowed gives the range that setCommand checks.
const Setting kSettings[10] = {
    {"Activate", &ReplySettings::activated, nullptr, Allowed::flag},
    {"Second Message", &ReplySettings::secondEnabled, nullptr, Allowed::flag},
    {"Rings number", &ReplySettings::ringsBeforeReply, nullptr,
     Allowed::rings},
    {"Reply when user cancel", &ReplySettings::replyOnCancel, nullptr,
     Allowed::flag},
    {"Reply mode", &ReplySettings::mainMode, nullptr, Allowed::mainMode},
    {"Message text", nullptr, &ReplySettings::mainText, Allowed::text},
    {"2 Rings number", &ReplySettings::secondRings, nullptr, Allowed::rings},
    {"2 Reply when user cancel", &ReplySettings::secondReplyOnCancel, nullptr,
     Allowed::flag},
    {"2 Reply mode", &ReplySettings::secondMode, nullptr,
     Allowed::secondMode},
    {"2 Message text", nullptr, &ReplySettings::secondText, Allowed::text},
};

// Each key carries its name, minimum, maximum, fallback, meaning and kind; the zero limits of
// Contacts and Region go unread, since the code shown checks those kinds by other means.
const DaemonKey kDaemonKeys[5] = {
    {"RingIntervalMs", linux_radio::kMinRingIntervalMs,
     linux_radio::kMaxRingIntervalMs, linux_radio::kDefaultRingIntervalMs,
     "ms between two rings of a ringing call", DaemonKeyKind::number},
    {"MaxRepliesPerHour", linux_sms::kMinRepliesPerHour,
     linux_sms::kMaxRepliesPerHour, linux_sms::kDefaultRepliesPerHour,
     "replies sent in an hour at most", DaemonKeyKind::number},
    {"Contacts", 0, 0, 0,
     "auto, eds (the address book), or a folder of vCard files or a file, "
     "absolute or relative to the folder",
     DaemonKeyKind::fileName},
    {"Region", 0, 0, 0,
     "the home region of the numbers when the network gives none",
     DaemonKeyKind::region},
    {"Notify", 0, 1, 1, "1: a desktop notification after each reply",
     DaemonKeyKind::number},
};

bool isFileNameKey(const DaemonKey& key) {
  return key.kind == DaemonKeyKind::fileName;
}

std::string configuredRegion(const linuxdev::SettingsFile& file) {
  std::string text;
  int line = 0;
  // An empty string means no Region is stored.
  return file.daemonValue(kRegionKey.name, &text, &line) ? text
                                                         : std::string();
}

linux_numbers::HomeRegion homeRegion(const linuxdev::SettingsFile& file,
                                     const std::string& operatorCode) {
  // chooseHomeRegion receives both the operator code and the configured region; the source in its
  // result tells which one was used.
  return linux_numbers::chooseHomeRegion(operatorCode, configuredRegion(file));
}

namespace {

std::string at(int line, const std::string& why) {
  return linuxdev::SettingsFile::path() + ": line " + std::to_string(line) +
         ": " + why;
}

// Whether the registry reads the value as one of its stored forms; a value
// that is not there reads as missing, which is no problem.
bool readableValue(const char* name) {
  constexpr plat::LSTATUS kInvalidData = 13;
  plat::HKEY key = nullptr;
  // When the key cannot be opened, no value is judged unreadable.
  if (plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zerv\\QRL", 0,
                          0, &key) != plat::ERROR_SUCCESS)
    return true;
  uint32_t size = 0;
  const std::u16string name16 = utf16FromUtf8(name);
  // Only the size is asked for: the status alone decides, and only the invalid-data status counts
  // as a problem, so a missing value passes.
  const plat::LSTATUS status =
      plat::RegQueryValueExW(key, name16.c_str(), nullptr, nullptr, nullptr,
                             &size);
  plat::RegCloseKey(key);
  return status != kInvalidData;
}

}  // namespace

uint32_t daemonNumber(const linuxdev::SettingsFile& file,
                      const DaemonKey& key) {
  std::string text;
  int line = 0;
  uint32_t value = key.fallback;
  // Example: a RingIntervalMs above its maximum or not a number gives the fallback, as a missing
  // key does; the fallback is set again whatever the failed parse left in value.
  if (file.daemonValue(key.name, &text, &line) &&
      !linuxdev::parseBoundedNumber(text, key.min, key.max, &value))
    value = key.fallback;
  return value;
}

std::vector<std::string> valueProblems(const linuxdev::SettingsFile& file) {
  std::vector<std::string> problems;
  for (const DaemonKey& key : kDaemonKeys) {
    std::string text;
    int line = 0;
    uint32_t value = 0;
    // File-name keys and keys the file does not hold are not checked.
    if (isFileNameKey(key) || !file.daemonValue(key.name, &text, &line))
      continue;
    if (key.kind == DaemonKeyKind::region) {
      if (linux_numbers::knownRegion(text).empty())
        problems.push_back(at(line, "Region \"" + text +
                                        "\" is no two-letter region code"));
      continue;
    }
    if (linuxdev::parseBoundedNumber(text, key.min, key.max, &value))
      continue;
    problems.push_back(at(line, std::string(key.name) + " \"" + text +
                                    "\" is not " + std::to_string(key.min) +
                                    " to " + std::to_string(key.max)));
  }
  // Every reply setting is checked, and each problem carries the line that settingLine gives for
  // it.
  for (const Setting& setting : kSettings)
    if (!readableValue(setting.name))
      problems.push_back(
          at(file.settingLine(setting.name),
             "\"" + std::string(setting.name) +
                 "\" is none of dword:, sz: and hex(TYPE):"));
  return problems;
}

bool importPhoneContacts() {
  // Category ticks are added for both replies even when the contacts cannot be read; the result
  // tells only whether they were read.
  const bool read = importContacts(nullptr);
  addCategoryTicks(ReplyKind::main);
  addCategoryTicks(ReplyKind::second);
  return read;
}

bool loadReplyConfiguration(const linux_numbers::HomeRegion& home) {
  // The region is set before the comparison is installed, and the settings and tables are cleared
  // before loading, so nothing from an earlier load remains.
  linux_numbers::phoneNumbers().setRegion(home.code);
  setNumberComparison(&linux_numbers::phoneNumbers());
  resetReplySettings();
  resetTables();
  loadSettings();
  return importPhoneContacts();
}
