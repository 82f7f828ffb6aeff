// The reply log: one line per reply attempt, so the user can see what the
// phone sent in their name. Fields are tab-separated, with tabs, line
// breaks and backslashes in them escaped, so no name or text breaks a line.
// The file keeps only the newest lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace reply_log {

constexpr size_t kKeptLines = 1000;

struct Attempt {
  std::string time;    // local time, e.g. 2026-12-13 11:04:05
  std::string number;  // as the network gave it
  std::string name;    // empty when the contacts do not know the number
  bool second = false;
  bool sent = false;
  std::string why;  // why it failed; empty when sent
  std::string text;  // the text sent or tried
};

// The attempt as one line, without the line break.
std::string formatLine(const Attempt& attempt);

// The attempt a line holds, escapes undone; false for a line of another
// form (the settings app shows it as it is). A line written before the log
// kept the text reads with none.
bool parseLine(const std::string& line, Attempt* attempt);

// The log's path: ${XDG_STATE_HOME:-$HOME/.local/state}/vantorel/replies.log;
// empty when neither variable gives an absolute path.
std::string path();

// Appends `line` and keeps the newest `kept` lines. The file is written
// anew beside the old one and renamed over it, so a crash leaves the old
// or the new log, never a part. The folder is made when missing. False
// (with errno) when the file cannot be written.
bool append(const std::string& file, const std::string& line,
            size_t kept = kKeptLines);

// The last `count` lines of `file`; none when it is missing.
std::vector<std::string> lastLines(const std::string& file, size_t count);

}  // namespace reply_log
