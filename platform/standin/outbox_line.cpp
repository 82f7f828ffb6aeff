/*
 * Builds one outbox record and reads its fields back. outboxLine escapes the destination and the
 * text so that no TAB or LF inside them can split the record, while the time is copied as given.
 * unescapeOutboxField reverses the escaping for one field taken from a split line.
 */
#include "platform/standin/outbox_line.h"

namespace {

void appendEscaped(std::string* line, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '\\': *line += "\\\\"; break;
      case '\n': *line += "\\n"; break;
      case '\r': *line += "\\r"; break;
      case '\t': *line += "\\t"; break;
      default: *line += c; break;
    }
  }
}

}  // namespace

std::string outboxLine(const std::string& time, const std::string& destination,
                       uint64_t sizeBytes, const std::string& text) {
  std::string line = time;
  line += '\t';
  appendEscaped(&line, destination);
  line += '\t';
  line += std::to_string(sizeBytes);
  line += '\t';
  appendEscaped(&line, text);
  line += '\n';
  return line;
}

std::string unescapeOutboxField(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash that is the field's last character has nothing after it to escape, so it is
    // copied as it is.
    if (field[i] != '\\' || i + 1 == field.size()) {
      out.push_back(field[i]);
      continue;
    }
    switch (field[i + 1]) {
      case '\\': out.push_back('\\'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      // An unknown escape keeps both characters, so a backslash followed by q reads back
      // unchanged.
      default:
        out.push_back('\\');
        out.push_back(field[i + 1]);
        break;
    }
    // Skips the character after the backslash, which the switch has already handled.
    ++i;
  }
  return out;
}
