// The tick rules of the number rules screens, for the screens and every
// other way of ticking (the Linux daemon's tick and untick).
#pragma once

#include <cstdint>

#include "engine/tables.h"

// Whether the ticked numbers and categories take part in the kind's rule
// under its current mode: main when its mode is not 0, second when its mode
// is below 3.
bool listsInUse(ReplyKind kind);

// The row's tick of `kind`.
int32_t& tickOf(NumberEntry& row, ReplyKind kind);
int32_t& tickOf(CategoryEntry& row, ReplyKind kind);

// The ticks of every number from the ticked categories of `kind`: a number
// is ticked when a ticked category's name occurs in its categories text.
void deriveNumberTicks(ReplyKind kind);

// Ticks every number that a ticked category of `kind` names and keeps every
// other tick: where the contacts change under the program (the phone's
// address book), a contact that joins a ticked category is meant by it.
void addCategoryTicks(ReplyKind kind);
