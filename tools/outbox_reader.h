// Reads the SMS stand-in's outbox as it grows (docs/sms-outbox.md): one
// record per line, four fields separated by TABs, the text with four
// backslash escapes. The phone window shows each record once its line is
// complete; a line still being written waits for its line feed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OutboxRecord {
  std::string time;         // as written: "YYYY-MM-DD HH:MM:SS.mmm"
  std::string destination;  // UTF-8, escapes undone
  std::string size;         // the byte size field as written
  std::string text;         // UTF-8, escapes undone
};

// One line without its line feed. A line that does not have four fields
// keeps the whole of it, escapes undone, as its text, so that nothing the
// outbox holds goes unseen.
OutboxRecord parseOutboxLine(const std::string& line);

// Follows the file: the reader asks where to read from for the size the
// file has now, reads from there to the end and feeds the bytes in.
class OutboxFollower {
 public:
  // Where to read from. A file shorter than what was read before has been
  // replaced, so reading starts again from its beginning.
  uint64_t readFrom(uint64_t fileSize);

  // The bytes read from readFrom(); appends the records of the lines they
  // complete.
  void feed(const char* bytes, size_t size, std::vector<OutboxRecord>* out);

 private:
  uint64_t offset_ = 0;
  std::string partial_;  // the start of a line not complete yet
};
