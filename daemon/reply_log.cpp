/*
 * Writes and reads the reply log's lines. formatLine joins an attempt's fields with tabs after
 * escaping the free-text ones, and parseLine splits a line and undoes the escapes. append rewrites
 * the whole file through a ".new" file beside it, which is renamed over the old one, and trims the
 * log to the newest lines. lastLines serves the replies command. Both append and lastLines read
 * through readLines, which keeps only a sliding window of lines.
 */
#include "daemon/reply_log.h"

#include <cerrno>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/linux/config_folder.h"

namespace reply_log {

namespace {

// What stands for a unit that would break a line or its fields.
const char* escapeOf(char c) {
  // Tabs separate fields and CR and LF end lines, so each must be escaped. The backslash is
  // escaped too, so a literal backslash cannot be read as the start of an escape.
  switch (c) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\\': return "\\\\";
    default: return nullptr;
  }
}

std::string escaped(const std::string& field) {
  std::string out;
  for (const char c : field) {
    const char* escape = escapeOf(c);
    if (escape != nullptr)
      out += escape;
    else
      out += c;
  }
  return out;
}

// Holds at most `count` lines by dropping the oldest as each new one arrives, so a long file is
// never held whole. A count of 0 reads nothing, and a missing file yields none.
std::deque<std::string> readLines(const std::string& file, size_t count) {
  std::deque<std::string> lines;
  std::ifstream in(file);
  std::string line;
  while (count > 0 && std::getline(in, line)) {
    lines.push_back(line);
    if (lines.size() > count) lines.pop_front();
  }
  return lines;
}

// The field as written, escapes undone; an escape the log never writes
// stays as it is.
std::string unescaped(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // The pair is the unit at i and the one after it; at the last unit it has one character and
    // matches no escape. For example, backslash then t becomes a tab, while backslash then x stays
    // as written.
    const std::string pair = field.substr(i, 2);
    char c = 0;
    for (const char known : {'\t', '\n', '\r', '\\'})
      if (pair == escapeOf(known)) c = known;
    if (c == 0) {
      out += field[i];
      continue;
    }
    out += c;
    // Skips the escape's second unit, already consumed.
    ++i;
  }
  return out;
}

// Makes each missing folder of `file`'s path.
bool makeFolders(const std::string& file) {
  // The search starts at 1 so a leading slash never asks for an empty path. Each prefix up to a
  // slash is made in turn: for "/a/b/r.log" that is /a, then /a/b, never the file itself. An
  // existing folder (EEXIST) passes, and new ones get mode 0700.
  for (size_t slash = file.find('/', 1); slash != std::string::npos;
       slash = file.find('/', slash + 1))
    if (mkdir(file.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  return true;
}

}  // namespace

std::string formatLine(const Attempt& a) {
  // The kind and outcome fields are fixed words and need no escaping. The other fields are
  // escaped, so the only tabs in a line are the six separators.
  return escaped(a.time) + '\t' + escaped(a.number) + '\t' +
         escaped(a.name) + '\t' + (a.second ? "second" : "main") + '\t' +
         (a.sent ? "sent" : "failed") + '\t' + escaped(a.why) + '\t' +
         escaped(a.text);
}

bool parseLine(const std::string& line, Attempt* attempt) {
  // Begins with one empty field, and each tab opens the next, so a line with n tabs gives n+1
  // fields.
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  // Six fields are a line that has no text field; seven are the current form.
  if ((fields.size() != 6 && fields.size() != 7) || (fields[3] != "main" && fields[3] != "second") ||
      (fields[4] != "sent" && fields[4] != "failed"))
    return false;
  attempt->time = unescaped(fields[0]);
  attempt->number = unescaped(fields[1]);
  attempt->name = unescaped(fields[2]);
  attempt->second = fields[3] == "second";
  attempt->sent = fields[4] == "sent";
  attempt->why = unescaped(fields[5]);
  attempt->text = fields.size() == 7 ? unescaped(fields[6]) : std::string();
  return true;
}

std::string path() {
  const std::string base =
      linuxdev::xdgFolder("XDG_STATE_HOME", ".local/state");
  return base.empty() ? base : base + "/vantorel/replies.log";
}

bool append(const std::string& file, const std::string& line, size_t kept) {
  if (file.empty() || !makeFolders(file)) return false;
  // Keeps kept-1 old lines so the file holds `kept` with the new one: for 1000 that is 999 old
  // lines plus the new one. With kept 0 the file is rewritten empty.
  std::deque<std::string> lines = readLines(file, kept > 0 ? kept - 1 : 0);
  if (kept > 0) lines.push_back(line);
  const std::string fresh = file + ".new";
  std::FILE* out = std::fopen(fresh.c_str(), "w");
  if (out == nullptr) return false;
  bool written = true;
  for (const std::string& l : lines)
    written = written && std::fputs(l.c_str(), out) >= 0 &&
              std::fputc('\n', out) != EOF;
  // On disk before the rename, so a crash after it finds the whole file.
  written = std::fflush(out) == 0 && fsync(fileno(out)) == 0 && written;
  // If writing, flushing, syncing or closing fails, the partial .new file is removed and the old
  // log stays in place.
  if (std::fclose(out) != 0 || !written) {
    std::remove(fresh.c_str());
    return false;
  }
  return std::rename(fresh.c_str(), file.c_str()) == 0;
}

std::vector<std::string> lastLines(const std::string& file, size_t count) {
  const std::deque<std::string> lines = readLines(file, count);
  return {lines.begin(), lines.end()};
}

}  // namespace reply_log
