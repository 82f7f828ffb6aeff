/*
 * Checks the text of a key file line by line without GLib. It splits the text into lines, strips
 * leading whitespace, and sorts each line into a blank, a # comment, a [group] or a key=value
 * line. firstRefusedLine walks those lines in order and stops at the first one that breaks a rule,
 * keeping track of the current group and the first group. lineOfKey walks the same split to find a
 * key's line. Both number lines from 1 in the order linesOf gives them, so their line numbers
 * agree. parseBoundedNumber stands apart and reads plain decimal numbers.
 */
#include "platform/linux/key_file_text.h"

#include <strings.h>

#include <vector>

namespace linuxdev {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' ||
         c == '\v';
}

// The lines as the parser splits them: at '\n', a '\r' before it dropped,
// a last line without '\n' included.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // Moving past the '\n' means a text ending in '\n' gives no empty last line: "a\n" gives one
    // line, "a\r\nb" gives "a" and "b", and an empty text gives none.
    start = end + 1;
  }
  return lines;
}

std::string withoutLeadingSpace(const std::string& line) {
  size_t at = 0;
  while (at < line.size() && isSpace(line[at])) ++at;
  return line.substr(at);
}

// "[name]" with only blanks after it; the name is checked apart.
bool isGroupLine(const std::string& line, std::string* name) {
  if (line.empty() || line[0] != '[') return false;
  const size_t close = line.find(']');
  // Only the first ']' counts, so "[a]b]" is not a group line and falls through to the key=value
  // checks.
  if (close == std::string::npos) return false;
  for (size_t at = close + 1; at < line.size(); ++at)
    if (line[at] != ' ' && line[at] != '\t') return false;
  *name = line.substr(1, close - 1);
  return true;
}

bool isGroupName(const std::string& name) {
  // A "[]" line reaches here with an empty name and is refused.
  if (name.empty()) return false;
  for (const char c : name)
    if (c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20 ||
        c == 0x7f)
      return false;
  return true;
}

bool isLocaleChar(char c) {
  // Letters and digits of any script pass as well: their UTF-8 bytes are
  // all 0x80 or above.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
         c == '@' || static_cast<unsigned char>(c) >= 0x80;
}

// A key, optionally with a "[locale]" suffix; no blank at either end.
bool isKeyName(const std::string& key) {
  size_t at = 0;
  while (at < key.size() && key[at] != '=' && key[at] != '[' &&
         key[at] != ']')
    ++at;
  // at stops at the first '=', '[' or ']'. An empty key, or one that begins or ends with a space,
  // is refused here; a ']' with no '[' before it leaves at short of the end and fails the final
  // check.
  if (at == 0 || key[0] == ' ' || key[at - 1] == ' ') return false;
  if (at < key.size() && key[at] == '[') {
    ++at;
    while (at < key.size() && isLocaleChar(key[at])) ++at;
    // "Name[de]" passes: the locale run ends at the ']' at index 7 and at becomes 8, the size.
    // "Name[de" ends without ']' and is refused.
    if (at >= key.size() || key[at] != ']') return false;
    ++at;
  }
  return at == key.size();
}

std::string keyOf(const std::string& line) {
  std::string key = line.substr(0, line.find('='));
  while (!key.empty() && isSpace(key.back())) key.pop_back();
  return key;
}

std::string valueOf(const std::string& line) {
  // Only called on lines already known to hold '=', so find never gives npos here.
  return withoutLeadingSpace(line.substr(line.find('=') + 1));
}

}  // namespace

LineProblem firstRefusedLine(const std::string& text) {
  const std::vector<std::string> lines = linesOf(text);
  bool inGroup = false;
  std::string firstGroup;
  std::string group;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::string line = withoutLeadingSpace(lines[i]);
    std::string name;
    // Lines are taken after their leading whitespace, so an indented "#" or "[" still counts as a
    // comment or group.
    if (line.empty() || line[0] == '#') continue;
    if (isGroupLine(line, &name)) {
      if (!isGroupName(name))
        return {number, "\"" + name + "\" is not a group name"};
      if (!inGroup) firstGroup = name;
      inGroup = true;
      group = name;
      continue;
    }
    const size_t equals = line.find('=');
    // A line beginning with '=' has no key and is refused here, before the check for a group.
    if (equals == std::string::npos || equals == 0)
      return {number, "\"" + line +
                          "\" is neither a [group], a key=value line nor a "
                          "# comment"};
    if (!inGroup) return {number, "a key=value line before the first [group]"};
    const std::string key = keyOf(line);
    if (!isKeyName(key)) return {number, "\"" + key + "\" is not a key name"};
    // Only the first group's "Encoding" key, in exactly this case, is checked. Its value is
    // matched ignoring ASCII case, so "utf-8" passes and "latin1" is refused.
    if (group == firstGroup && key == "Encoding" &&
        strcasecmp(valueOf(line).c_str(), "UTF-8") != 0)
      return {number, "the encoding \"" + valueOf(line) +
                          "\" is not UTF-8"};
  }
  return {};
}

int lineOfKey(const std::string& text, const std::string& group,
              const std::string& key) {
  const std::vector<std::string> lines = linesOf(text);
  int found = 0;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = withoutLeadingSpace(lines[i]);
    std::string name;
    if (line.empty() || line[0] == '#') continue;
    if (isGroupLine(line, &name)) {
      inside = strcasecmp(name.c_str(), group.c_str()) == 0;
      continue;
    }
    if (inside && line.find('=') != std::string::npos &&
        strcasecmp(keyOf(line).c_str(), key.c_str()) == 0)
      found = static_cast<int>(i) + 1;
  }
  return found;
}

bool parseBoundedNumber(const std::string& text, uint32_t min, uint32_t max,
                        uint32_t* value) {
  // At most ten digits keep the value below 10^10, which fits in uint64_t without overflow.
  // Leading zeros pass ("007" reads as 7), while signs and blanks are refused.
  if (text.empty() || text.size() > 10) return false;
  uint64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  if (number < min || number > max) return false;
  *value = static_cast<uint32_t>(number);
  return true;
}

}  // namespace linuxdev
