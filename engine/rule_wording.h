// How the settings screens word the replies' timing and rules and name a
// contact's row, for the screens and for the Linux daemon's show. Each text
// is built into a fixed buffer, cut at its capacity.
#pragma once

#include <cstddef>

#include "engine/tables.h"

constexpr size_t kDisplayNameUnits = 128 + 1 + 128 + 1;

// The main settings screen's label 1015 ("Send Reply after 2 rings") and
// rule summary 1026; the summary right after the rules screen has closed
// reads "only to \n" with a blank before the break.
void ringsLabelText(char16_t* out, size_t capacity);
void rulesLabelText(bool afterRulesScreen, char16_t* out, size_t capacity);

// The second reply screen's labels 1015 and 1026.
void secondRingsLabelText(char16_t* out, size_t capacity);
void secondRulesLabelText(char16_t* out, size_t capacity);

// The name column of a number row: last name, a space, first name.
void displayName(const NumberEntry& entry, char16_t (&out)[kDisplayNameUnits]);

// The rules screen's caption of `mode` for `kind`: with the count of the
// ticked numbers while the lists take part in the rule ("Only 8 selected
// below"), without it otherwise ("Only selected below").
void modeCaption(ReplyKind kind, int32_t mode, char16_t* out, size_t capacity);

// The rules screen's title: "Send SMS Reply to:", "Send SMS Reply 1 to:"
// while the second message is on, "Send Second Reply to:".
const char16_t* rulesTitle(ReplyKind kind);

// The main screen's second-message button and its message label, which
// follow whether the second message is on.
const char16_t* secondReplyButtonText();
const char16_t* mainMessageLabelText();
