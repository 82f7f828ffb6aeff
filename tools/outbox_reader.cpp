/*
 * Splits outbox lines into four TAB-separated fields and follows a growing file by byte offset. An
 * unfinished line is held in partial_ across feed calls until its line feed arrives.
 */
#include "tools/outbox_reader.h"

#include "platform/standin/outbox_line.h"

OutboxRecord parseOutboxLine(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  OutboxRecord record;
  if (fields.size() != 4) {
    record.text = unescapeOutboxField(line);
    return record;
  }
  record.time = fields[0];
  record.destination = unescapeOutboxField(fields[1]);
  record.size = fields[2];
  record.text = unescapeOutboxField(fields[3]);
  return record;
}

uint64_t OutboxFollower::readFrom(uint64_t fileSize) {
  // A file now smaller than the bytes already consumed restarts from zero and drops the held
  // fragment. For example, offset 500 with size 120 reads from 0.
  if (fileSize < offset_) {
    offset_ = 0;
    partial_.clear();
  }
  return offset_;
}

void OutboxFollower::feed(const char* bytes, size_t size,
                          std::vector<OutboxRecord>* out) {
  offset_ += size;
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != '\n') continue;
    partial_.append(bytes + start, i - start);
    out->push_back(parseOutboxLine(partial_));
    partial_.clear();
    start = i + 1;
  }
  partial_.append(bytes + start, size - start);
}
