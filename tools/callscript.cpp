/*
 * Parses a call script line by line into CallSteps. Blank lines, and lines whose first word starts
 * with #, are skipped; every other line needs a delay and a step kind. The kind decides the record
 * code and the payload, which makeCallerRecord builds for callerid and notify. The first bad line
 * stops parsing with a message naming it.
 */
#include "tools/callscript.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

constexpr uint32_t kMaxPayload = 65536;

// The caller's number is the rest of the line: numbers may hold blanks.
std::string restOfLine(std::istringstream& words) {
  std::string rest;
  std::getline(words >> std::ws, rest);
  // Blanks inside the number are kept: "  +1 555 0100  " gives "+1 555 0100".
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
    rest.pop_back();
  return rest;
}

bool parseNumber(const std::string& word, uint32_t* value) {
  // strtoull would accept "-1" by wrapping it, so a minus sign is refused first. Base 0 reads 0x10
  // as 16 and takes a leading 0 as octal.
  if (word.empty() || word[0] == '-') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(word.c_str(), &end, 0);
  if (errno != 0 || *end != 0 || v > 0xFFFFFFFFull) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

bool parseCallScript(const std::string& text, std::vector<CallStep>* steps,
                     std::string* error) {
  std::istringstream lines(text);
  std::string line;
  for (int lineNo = 1; std::getline(lines, line); ++lineNo) {
    // Dropping a trailing carriage return lets scripts with CRLF line ends parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string delay, kind;
    if (!(words >> delay) || delay[0] == '#') continue;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    CallStep step{0, 0, {}, lineNo};
    if (!parseNumber(delay, &step.delayMs)) {
      *error = where + "the delay \"" + delay + "\" is not a number of ms";
      return false;
    }
    words >> kind;
    std::string number;
    if (kind == "callerid") {
      number = restOfLine(words);
      if (number.empty()) {
        *error = where + "callerid needs a number";
        return false;
      }
      step.code = kCallerIdCode;
      step.payload = makeCallerRecord(number);
    } else if (kind == "ring") {
      step.code = kRingCode;
      step.payload.assign(32, 0);
    } else if (kind == "connect") {
      step.code = kConnectCode;
      step.payload.assign(16, 0);
    } else if (kind == "end") {
      step.code = kCallEndCode;
    } else if (kind == "notify") {
      std::string code, size;
      uint32_t bytes = 0;
      if (!(words >> code >> size) || !parseNumber(code, &step.code) ||
          !parseNumber(size, &bytes) || bytes > kMaxPayload) {
        *error = where + "notify needs a code and a payload size of at most " +
                 std::to_string(kMaxPayload) + " bytes";
        return false;
      }
      step.payload = makeCallerRecord(restOfLine(words), bytes);
    } else {
      *error = where + "unknown step \"" + kind + "\"";
      return false;
    }
    std::string extra;
    // callerid and notify consume the rest of the line, so only ring, connect and end can leave an
    // extra word.
    if (words >> extra) {
      *error = where + "unexpected \"" + extra + "\"";
      return false;
    }
    steps->push_back(std::move(step));
  }
  return true;
}
