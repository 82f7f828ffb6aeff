// The phone window's inbox feed: the SMS stand-in's outbox, found as the
// stand-in finds it (docs/sms-outbox.md) and read as it grows.
#pragma once

#include <string>
#include <vector>

#include "tools/outbox_reader.h"

class OutboxWatch {
 public:
  // Finds the outbox the stand-in writes when no registry value names one.
  OutboxWatch();

  // Looks again: appends the records that lines completed since the last
  // look, except those the file held at the first look, which are not news.
  // True when the file followed is another than at the last look.
  bool poll(std::vector<OutboxRecord>* fresh);

  // The file followed, as a person reads it: relative to the working folder
  // when it lies there, so that no machine's folders show; else in full.
  std::wstring shownPath() const;

 private:
  std::wstring defaultPath_;
  std::wstring path_;
  OutboxFollower follower_;
  bool primed_ = false;  // what the file held at the start has been skipped
};
