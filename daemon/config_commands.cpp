/*
 * Carries out the daemon's show, set and tick commands on the settings file, its reply settings
 * and the contacts. Each command opens a linuxdev::SettingsFile and stops if the file reports a
 * problem, then loads the reply settings into the global replySettings. A change is saved through
 * the settings store, read back with storedAsHeld, and only then is the file committed. A save the
 * store could not make therefore ends the command with a message before any commit. Values are
 * checked against the limits in kSettings and kDaemonKeys before anything is written, and refusals
 * go to standard error.
 */
#include "daemon/config_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>
#include <strings.h>

#include "daemon/configuration.h"
#include "engine/default_texts.h"
#include "engine/rule_wording.h"
#include "engine/setting_limits.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "engine/tick_rules.h"
#include "platform/linux/contact_source.h"
#include "platform/linux/key_file_text.h"
#include "platform/linux/network_operator.h"
#include "platform/linux/phone_numbers.h"
#include "platform/linux/settings_file.h"
#include "store/number_rules_save.h"
#include "store/settings_store.h"
#include "platform/common/utf8.h"

namespace {

// Words the accepted values of each Allowed case for refusals; it must agree with isAllowed below.
const char* allowedText(Allowed allowed) {
  switch (allowed) {
    case Allowed::flag:
      return "0 or 1";
    case Allowed::rings:
      return "0 to 5";
    case Allowed::mainMode:
      return "0 (any numbers), 1 (only selected) or 2 (any but selected)";
    case Allowed::secondMode:
      return "1 (only selected), 2 (any but selected), 3 (any domestic) or "
             "4 (only foreign)";
    case Allowed::text:
      break;
  }
  return "a text";
}

// Text settings are never numbers, so Allowed::text accepts no number; setCommand calls this only
// for number settings.
bool isAllowed(Allowed allowed, int32_t value) {
  switch (allowed) {
    case Allowed::flag:
      return value == 0 || value == 1;
    case Allowed::rings:
      // Example: 0 and kMostRingsBeforeReply pass, while -1 does not.
      return value >= 0 && value <= kMostRingsBeforeReply;
    case Allowed::mainMode:
      return isOfferedMode(ReplyKind::main, value);
    case Allowed::secondMode:
      return isOfferedMode(ReplyKind::second, value);
    case Allowed::text:
      break;
  }
  return false;
}

std::string utf8(const char16_t* text) { return utf8FromUtf16(text); }

// A text as a quoted line: line breaks, tabs, quotes and backslashes
// escaped, so that every text shows on one line and can be told apart.
std::string quoted(const char16_t* text) {
  // Works byte by byte on the UTF-8 form: every byte of a multi-byte character is 0x80 or above,
  // so none is mistaken for an escaped ASCII character. Example: a"b followed by a line break
  // prints as "a\"b\n".
  std::string out = "\"";
  for (const char c : utf8(text)) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
      case '\\':
        out += '\\';
        out += c;
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

void printSetting(const Setting& s) {
  // The member pointer picks the field of the global replySettings; each entry of kSettings has
  // either a number pointer or a text pointer.
  if (s.number != nullptr)
    std::printf("  %s = %d\n", s.name, static_cast<int>(replySettings.*s.number));
  else
    std::printf("  %s = %s\n", s.name, quoted(replySettings.*s.text).c_str());
}

// A whole decimal number that fits 32 bits.
bool parseNumber(const char* text, int32_t* value) {
  // strtoll would give 0 for an empty string, with end at its start, so an empty string is refused
  // first.
  if (*text == 0) return false;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text, &end, 10);
  // An end not at the terminator refuses trailing text such as "12x", and errno catches values
  // beyond long long. The bounds refuse "4294967296". A leading space or '+' is refused, although
  // strtoll accepts both.
  if (*end != 0 || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX ||
      *text == ' ' || *text == '+')
    return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

// Whether the stored settings are those held: read back into a record that
// differs in every field, so that a save the store could not make shows
// (the store itself reports nothing).
bool storedAsHeld() {
  // The ~ of any int32 differs from it (~1 is -2 and ~0 is -1), and a text gets "x", or "y" when
  // the held text starts with 'x'. After loadSettings, a field that again equals the held value
  // was truly read back.
  const ReplySettings wanted = replySettings;
  ReplySettings& s = replySettings;
  for (const Setting& setting : kSettings) {
    if (setting.number != nullptr)
      s.*setting.number = ~(wanted.*setting.number);
    else
      copyText(s.*setting.text, (wanted.*setting.text)[0] == u'x' ? u"y" : u"x");
  }
  // Reads the store into replySettings, over the scrambled record.
  loadSettings();
  bool same = true;
  for (const Setting& setting : kSettings) {
    if (setting.number != nullptr)
      same = same && s.*setting.number == wanted.*setting.number;
    else
      same = same && std::u16string(s.*setting.text) ==
                         std::u16string(wanted.*setting.text);
  }
  // The held settings are put back whatever the store returned, so a failed check leaves the
  // commands' record unchanged.
  replySettings = wanted;
  return same;
}

int saveFailed() {
  std::fprintf(stderr, "vantoreld: cannot save the settings in %s\n",
               linuxdev::SettingsFile::path().c_str());
  return kCommandFailed;
}

// What show adds to a setting's line: the text that replies carry while
// none is stored, and the one value the program keeps but never reads.
void printNote(const Setting& s) {
  // Printed only for 2 Rings number, under its value.
  if (s.number == &ReplySettings::secondRings)
    std::printf("    (stored, but used by nothing: the second reply goes out "
                "after \"Rings number\" rings too)\n");
  // A text counts as not stored when its first unit is 0; kSettings holds only two texts, so any
  // text other than the main one takes the second default.
  if (s.text == nullptr || (replySettings.*s.text)[0] != 0) return;
  const char16_t* text = s.text == &ReplySettings::mainText
                             ? kDefaultMainText
                             : kDefaultSecondText;
  std::printf("    (none stored: replies carry the default %s)\n",
              quoted(text).c_str());
}

// The file as a command reads it, or a message and false when it cannot:
// nothing is then shown as if stored, and nothing is written over it.
bool usable(const linuxdev::SettingsFile& file) {
  // An empty problem means the file was read as a command needs it.
  if (file.problem().empty()) return true;
  std::fprintf(stderr, "vantoreld: %s: %s\n",
               linuxdev::SettingsFile::path().c_str(), file.problem().c_str());
  return false;
}

// Names match regardless of letter case, so "region" finds Region.
const DaemonKey* findDaemonKey(const char* name) {
  for (const DaemonKey& key : kDaemonKeys)
    if (strcasecmp(key.name, name) == 0) return &key;
  return nullptr;
}

std::string contactsName() {
  return linuxdev::describe(linuxdev::contactSource());
}

void printDaemonKeys(const linuxdev::SettingsFile& file) {
  std::printf("Daemon settings ([Daemon] in the same file)\n");
  for (const DaemonKey& key : kDaemonKeys) {
    std::string text;
    int line = 0;
    // stored is false when the file holds no such key, and text then stays empty.
    const bool stored = file.daemonValue(key.name, &text, &line);
    // The contacts key shows "auto" when unset, followed by the source that contactsName resolves
    // to now. For number keys, daemonNumber gives the fallback for a missing or out-of-range
    // value, but only a missing one is marked as the default.
    if (isFileNameKey(key))
      std::printf("  %s = %s: %s (%s)\n", key.name,
                  stored ? text.c_str() : "auto",
                  contactsName().c_str(), key.meaning);
    else if (key.kind == DaemonKeyKind::region)
      std::printf("  %s = %s (%s)\n", key.name,
                  stored ? text.c_str() : "none", key.meaning);
    else
      std::printf("  %s = %u (%s%s, %u to %u)\n", key.name,
                  daemonNumber(file, key), stored ? "" : "the default; ",
                  key.meaning, key.min, key.max);
  }
}

// Which region the numbers are compared for and why, the network asked now.
void printHomeRegion(const linuxdev::SettingsFile& file) {
  // The operator code is read at each call, so the region printed is the one the network gives
  // now.
  const std::string operatorCode = linux_modem::operatorCodeNow();
  const linux_numbers::HomeRegion home = homeRegion(file, operatorCode);
  std::printf("Home region of the numbers: %s (from %s",
              home.code.empty() ? "none" : home.code.c_str(),
              linux_numbers::sourceName(home.source));
  if (home.source == linux_numbers::RegionSource::network)
    std::printf(", operator %s)\n", operatorCode.c_str());
  else
    std::printf("; the network's country comes first once a modem is "
                "registered)\n");
}

// Region= as the numbering tables name it, or a refusal.
int setRegion(linuxdev::SettingsFile& file, const DaemonKey& key,
              const char* value) {
  // An empty result means the value names no known region; otherwise the text stored is the form
  // knownRegion returns, not the value as typed.
  const std::string region = linux_numbers::knownRegion(value);
  if (region.empty()) {
    std::fprintf(stderr, "vantoreld: \"%s\" for %s: it takes a two-letter "
                 "region code (ISO 3166), such as DE\n", value, key.name);
    return kCommandFailed;
  }
  file.setDaemonValue(key.name, region);
  // The file is committed only after the value is set; a failed commit ends with saveFailed's
  // message.
  if (!file.commit()) return saveFailed();
  std::printf("  %s = %s\n", key.name, region.c_str());
  return 0;
}

// Changes a key of [Daemon] within its limits.
int setDaemonKey(linuxdev::SettingsFile& file, const DaemonKey& key,
                 const char* value) {
  if (key.kind == DaemonKeyKind::region) return setRegion(file, key, value);
  const bool fileName = isFileNameKey(key);
  uint32_t number = 0;
  // A file name passes when it is non-empty and unchanged by a round trip through UTF-16, which
  // invalid UTF-8 does not survive; a number must parse within key.min to key.max.
  const bool allowed =
      fileName ? *value != 0 && utf8FromUtf16(utf16FromUtf8(value)) == value
               : linuxdev::parseBoundedNumber(value, key.min, key.max,
                                              &number);
  if (!allowed) {
    if (fileName)
      std::fprintf(stderr, "vantoreld: \"%s\" for %s: it takes auto, eds, "
                   "or a folder or file name in UTF-8\n", value, key.name);
    else
      std::fprintf(stderr, "vantoreld: \"%s\" for %s: it takes %u to %u\n",
                   value, key.name, key.min, key.max);
    return kCommandFailed;
  }
  // The value is stored as typed, not as the parsed number.
  file.setDaemonValue(key.name, value);
  if (!file.commit()) return saveFailed();
  std::printf("  %s = %s\n", key.name, value);
  return 0;
}

// The same case-insensitive lookup, over the ten reply settings.
const Setting* findSetting(const char* name) {
  for (const Setting& s : kSettings)
    if (strcasecmp(s.name, name) == 0) return &s;
  return nullptr;
}

// A label as one line: the screens break some of them in two.
std::string oneLine(const char16_t* label) {
  std::string line = utf8(label);
  for (char& c : line)
    if (c == '\n') c = ' ';
  return line;
}

// Size, in UTF-16 units, of the buffers that the label functions fill.
constexpr size_t kLabelUnits = 64;

void printRuleSummaries() {
  // The two buffers are filled for the main reply and then refilled for the second.
  char16_t rings[kLabelUnits], rules[kLabelUnits];
  ringsLabelText(rings, kLabelUnits);
  rulesLabelText(false, rules, kLabelUnits);
  std::printf("Main reply: %s, %s\n", oneLine(rings).c_str(),
              oneLine(rules).c_str());
  secondRingsLabelText(rings, kLabelUnits);
  secondRulesLabelText(rules, kLabelUnits);
  std::printf("Second reply (%s): %s, %s\n",
              replySettings.secondEnabled != 0 ? "on" : "off",
              oneLine(rings).c_str(), oneLine(rules).c_str());
}

const char* tick(int32_t flag) { return flag != 0 ? "x" : "-"; }

bool contactsRead() {
  // importPhoneContacts also adds the category ticks of both replies.
  if (importPhoneContacts()) return true;
  std::fprintf(stderr, "vantoreld: contacts in %s: cannot be read\n",
               contactsName().c_str());
  return false;
}

// The kind's rule summary as its screen words it.
std::string ruleSummary(ReplyKind kind) {
  // false is passed to rulesLabelText here as in printRuleSummaries, so both word the main rule
  // alike.
  char16_t rules[kLabelUnits];
  if (kind == ReplyKind::main)
    rulesLabelText(false, rules, kLabelUnits);
  else
    secondRulesLabelText(rules, kLabelUnits);
  return oneLine(rules);
}

// Ticks every row of `kind` whose number is `number`; how many there were.
int32_t tickNumber(ReplyKind kind, const char16_t* number, int32_t flag) {
  // Rows are numbered from 1; the loop stops at the table's count or at its capacity, whichever
  // comes first.
  int32_t rows = 0;
  for (int32_t k = 1; k <= numberTable.count && k <= kMaxNumberRows; ++k) {
    // Every matching row is ticked, so a number listed twice counts twice; a result of 0 tells the
    // caller nothing matched.
    if (!textEqualsIgnoreCase(numberTable.rows[k].number, number)) continue;
    tickOf(numberTable.rows[k], kind) = flag;
    ++rows;
  }
  return rows;
}

// What the file holds that the daemon cannot use: each on standard error,
// and the command fails.
int reported(const std::vector<std::string>& problems) {
  for (const std::string& problem : problems)
    std::fprintf(stderr, "vantoreld: %s\n", problem.c_str());
  // Example: no problems gives 0; one problem prints one line and returns kCommandFailed.
  return problems.empty() ? 0 : kCommandFailed;
}

}  // namespace

int showCommand() {
  linuxdev::SettingsFile file;
  // A file with a problem shows nothing, so no setting is shown as stored when it may not be.
  if (!usable(file)) return kCommandFailed;
  loadSettings();
  std::printf("Settings in %s\n", linuxdev::SettingsFile::path().c_str());
  for (const Setting& s : kSettings) {
    printSetting(s);
    printNote(s);
  }
  printDaemonKeys(file);
  printHomeRegion(file);
  // Problems are gathered now and reported at the end, after everything has been printed.
  const std::vector<std::string> problems = valueProblems(file);

  const std::string contacts = contactsName();
  // When the contacts cannot be read, the rule summaries are still printed, and the exit status
  // then rests only on the file's problems.
  const bool read = importPhoneContacts();
  printRuleSummaries();
  if (!read) {
    std::printf("Contacts in %s: cannot be read\n", contacts.c_str());
    return reported(problems);
  }
  std::printf("Contacts in %s: %d numbers, %d categories\n", contacts.c_str(),
              static_cast<int>(numberTable.count),
              static_cast<int>(categoryTable.count));
  std::printf("  main second category\n");
  // Categories are listed from row 1 to the count, then the numbers, each with its main and its
  // second tick.
  for (int32_t k = 1; k <= categoryTable.count; ++k) {
    const CategoryEntry& c = categoryTable.rows[k];
    std::printf("  %-4s %-6s %s\n", tick(c.selectedMain),
                tick(c.selectedSecond), quoted(c.name).c_str());
  }
  std::printf("  main second number, name, categories\n");
  for (int32_t k = 1; k <= numberTable.count; ++k) {
    const NumberEntry& n = numberTable.rows[k];
    char16_t name[kDisplayNameUnits];
    // displayName fills a buffer of kDisplayNameUnits units with the row's name.
    displayName(n, name);
    std::printf("  %-4s %-6s %s %s %s\n", tick(n.selectedMain),
                tick(n.selectedSecond), quoted(n.number).c_str(),
                quoted(name).c_str(), quoted(n.categories).c_str());
  }
  // The screens show no ticks while a rule takes no lists; the ticks stay.
  for (ReplyKind kind : {ReplyKind::main, ReplyKind::second})
    if (!listsInUse(kind))
      std::printf("(the %s reply's rule takes no ticks: its screen shows "
                  "them only under a rule that does)\n",
                  kind == ReplyKind::main ? "main" : "second");
  return reported(problems);
}

int setCommand(const char* name, const char* value) {
  const Setting* s = findSetting(name);
  const DaemonKey* key = findDaemonKey(name);
  // An unknown name lists both the reply settings and the daemon keys, and nothing is changed.
  if (s == nullptr && key == nullptr) {
    std::fprintf(stderr, "vantoreld: no setting \"%s\"; the settings are:\n",
                 name);
    for (const Setting& known : kSettings)
      std::fprintf(stderr, "  %s\n", known.name);
    for (const DaemonKey& known : kDaemonKeys)
      std::fprintf(stderr, "  %s\n", known.name);
    return kCommandFailed;
  }
  // Read once and written once, whatever the store does in between.
  linuxdev::SettingsFile file;
  if (!usable(file)) return kCommandFailed;
  // Daemon keys are written straight to the file; the reply settings are not loaded for them.
  if (key != nullptr) return setDaemonKey(file, *key, value);
  // Loaded so that every other setting is saved back as it was stored.
  loadSettings();
  if (s->number != nullptr) {
    int32_t number = 0;
    // Example: Activate "2" parses but is neither 0 nor 1, so the refusal says it takes "0 or 1".
    if (!parseNumber(value, &number) || !isAllowed(s->allowed, number)) {
      std::fprintf(stderr, "vantoreld: \"%s\" for %s: it takes %s\n", value,
                   s->name, allowedText(s->allowed));
      return kCommandFailed;
    }
    replySettings.*s->number = number;
  } else {
    const std::u16string text = utf16FromUtf8(value);
    // Invalid UTF-8 does not survive the round trip through UTF-16, so a changed text means the
    // value was not UTF-8.
    if (utf8FromUtf16(text) != value) {
      std::fprintf(stderr, "vantoreld: the text for %s is not UTF-8\n",
                   s->name);
      return kCommandFailed;
    }
    cutMessageText(replySettings.*s->text, text.c_str());
    // Both lengths count UTF-16 units; a cut text is reported but still saved.
    const size_t kept = textLength(replySettings.*s->text, kReplyTextCapacity);
    if (kept < text.size())
      std::fprintf(stderr,
                   "vantoreld: %s cut to %zu of its %zu characters\n",
                   s->name, kept, text.size());
  }
  saveSettings();
  // The file is committed only when the store read back what was held; the || skips the commit
  // once the check fails.
  if (!storedAsHeld() || !file.commit()) return saveFailed();
  printSetting(*s);
  return 0;
}

int tickCommand(bool ticking, const char* kindName, const char* what) {
  ReplyKind kind;
  // Kind names are compared exactly, including letter case; a wrong one is a usage error, unlike
  // the other failures.
  if (std::strcmp(kindName, "main") == 0) {
    kind = ReplyKind::main;
  } else if (std::strcmp(kindName, "second") == 0) {
    kind = ReplyKind::second;
  } else {
    std::fprintf(stderr, "vantoreld: \"%s\": KIND is main or second\n",
                 kindName);
    return kUsageError;
  }
  const std::u16string text = utf16FromUtf8(what);
  if (utf8FromUtf16(text) != what) {
    std::fprintf(stderr, "vantoreld: \"%s\" is not UTF-8\n", what);
    return kCommandFailed;
  }
  linuxdev::SettingsFile file;
  if (!usable(file)) return kCommandFailed;
  loadSettings();
  // The contacts are needed to find the category or number; loadSettings before this gives
  // listsInUse the stored mode.
  if (!contactsRead()) return kCommandFailed;
  if (!listsInUse(kind)) {
    // "Save and back" would not keep the tick: refuse it instead.
    std::fprintf(stderr,
                 "vantoreld: the %s reply's rule (%s = %d) does not use the "
                 "ticks; set it to 1 or 2 first\n",
                 kindName, kind == ReplyKind::main ? "Reply mode" : "2 Reply mode",
                 static_cast<int>(kind == ReplyKind::main
                                      ? replySettings.mainMode
                                      : replySettings.secondMode));
    return kCommandFailed;
  }
  const int32_t flag = ticking ? 1 : 0;
  // Categories first, as the rules screen lists them; names are unique
  // when letter case is ignored.
  int32_t category = 0;
  // Example: "friends" finds a category named "Friends"; an empty text matches no category and no
  // number.
  for (int32_t k = 1; k <= categoryTable.count && k <= kMaxCategoryRows; ++k)
    if (!text.empty() && textEqualsIgnoreCase(categoryTable.rows[k].name,
                                              text.c_str())) {
      category = k;
      break;
    }
  // A ticked category passes its tick to its numbers through deriveNumberTicks; only when no
  // category matches are the numbers searched.
  if (category != 0) {
    tickOf(categoryTable.rows[category], kind) = flag;
    deriveNumberTicks(kind);
  } else if (text.empty() || tickNumber(kind, text.c_str(), flag) == 0) {
    std::fprintf(stderr, "vantoreld: no category or number \"%s\" in %s\n",
                 what, contactsName().c_str());
    return kCommandFailed;
  }
  // Saves the ticks of this kind only, followed by the same read-back check and commit as
  // setCommand.
  saveNumberRules(kind);
  if (!storedAsHeld() || !file.commit()) return saveFailed();
  // A category is printed under its stored name and a number as typed.
  std::printf("%s %s %s for the %s reply: %s\n",
              ticking ? "ticked" : "unticked",
              category != 0 ? "category" : "number",
              quoted(category != 0 ? categoryTable.rows[category].name
                                   : text.c_str())
                  .c_str(),
              kindName, ruleSummary(kind).c_str());
  return 0;
}
