// The reply texts used while none is stored: the settings screens put them
// in place when they open, and the Linux daemon answers with them.
#pragma once

#include "engine/settings.h"

extern const char16_t kDefaultMainText[];
extern const char16_t kDefaultSecondText[];

// An empty `text` becomes `defaultText`; any other stays as it is.
void fillEmptyText(char16_t (&text)[kReplyTextCapacity],
                   const char16_t* defaultText);
