// The limits the settings screens keep the settings to, for every other way
// of changing them (the Linux daemon's `set`).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/settings.h"
#include "engine/tables.h"

// The rings buttons stop at 5 and the phrases end there.
constexpr int32_t kMostRingsBeforeReply = 5;

// A message text box keeps 149 characters (150 units with the terminator).
constexpr size_t kMessageTextUnits = 149;

// The modes whose radio button the kind's rules screen offers: main 0 to 2,
// second 1 to 4.
bool isOfferedMode(ReplyKind kind, int32_t mode);

// `text` cut to the message box's length, without splitting a character
// of two units, into a reply text field.
void cutMessageText(char16_t (&field)[kReplyTextCapacity],
                    const char16_t* text);
