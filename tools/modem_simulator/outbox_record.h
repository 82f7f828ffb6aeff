// The outbox record the desktop's SMS stand-in writes (docs/sms-outbox.md),
// so a test reads what the modem sent the same way on every build.
#pragma once

#include <string>

// One line: time, destination, byte size (2 x UTF-16 units), text; the
// fields escaped and joined by TABs, ending in LF.
std::string outboxRecord(const std::string& localTime,
                         const std::string& destination,
                         const std::u16string& text);

// The machine's local time as the record writes it: YYYY-MM-DD HH:MM:SS.mmm
std::string outboxTimeNow();

// Appends one record with a single write under an exclusive lock, so that
// several simulators may share one outbox. Returns false on failure, with
// the reason in `error`.
bool appendOutboxRecord(const std::string& path, const std::string& record,
                        std::string* error);
