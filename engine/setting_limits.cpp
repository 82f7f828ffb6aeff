/*
 * Holds the range check for modes and the cut of a message text, used by setting paths other than
 * the screens.
 */
#include "engine/setting_limits.h"

bool isOfferedMode(ReplyKind kind, int32_t mode) {
  return kind == ReplyKind::main ? mode >= mainAnyNumber && mode <= mainAllButSelected
                                 : mode >= secondOnlySelected && mode <= secondPlusFirst;
}

// `field` must hold at least kMessageTextUnits + 1 units, since the terminator may land at index
// 149.
void cutMessageText(char16_t (&field)[kReplyTextCapacity],
                    const char16_t* text) {
  size_t n = 0;
  while (n < kMessageTextUnits && text[n] != 0) ++n;
  // Half a surrogate pair would reach the caller as a broken character.
  if (n == kMessageTextUnits && text[n] != 0 && text[n - 1] >= 0xD800 &&
      text[n - 1] <= 0xDBFF)
    --n;
  // For example, a 200-unit text with a high surrogate at index 148 stops at n = 148, so 148 units
  // are copied and then the terminator.
  for (size_t i = 0; i < n; ++i) field[i] = text[i];
  field[n] = 0;
}
