// What a tap on a settings screen does to the reply settings, for the
// handset's screens and the phone's settings app alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/tables.h"

// One step of the rings buttons (`up` for ">", else "<"): up to
// kMostRingsBeforeReply, down to 0; a stored count below 0 goes on down,
// but never past the smallest.
void stepRings(bool up);

// "and when I cancel the Call (red phone)" of the main reply: turned on, it
// turns the second reply's off.
void setReplyOnCancel(bool on);

// Leaving the second reply screen by ACTIVATE (`activate`) or Cancel, with
// its box "and when I cancel the Call (red phone)" as it stands; the text is
// the caller's to store.
void finishSecondReply(bool activate, bool replyOnCancel);

// The modes of the kind's rules screen, in the order of its buttons.
struct OfferedModes {
  int32_t modes[4];
  size_t count;
};
const OfferedModes& offeredModes(ReplyKind kind);
