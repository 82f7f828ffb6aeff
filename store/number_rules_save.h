// What "Save and back" on a number rules screen stores, for the screen and
// every other way of ticking (the Linux daemon's tick and untick).
#pragma once

#include "engine/tables.h"

// Writes the kind's selection file while its rule uses the lists and the
// contacts were read, then saves the settings.
void saveNumberRules(ReplyKind kind);
