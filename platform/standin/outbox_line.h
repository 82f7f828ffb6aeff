// One record of the SMS outbox (docs/sms-outbox.md), shared by everything
// that writes the outbox or reads it back.
#pragma once

#include <cstdint>
#include <string>

// Time, destination, byte size and text, joined by TABs and ending in LF;
// backslash, LF, CR and TAB in the destination and the text are escaped.
std::string outboxLine(const std::string& time, const std::string& destination,
                       uint64_t sizeBytes, const std::string& text);

// Undoes the escaping of one field; an escape that is not one of ours, or
// a backslash at the end, stays as written.
std::string unescapeOutboxField(const std::string& field);
