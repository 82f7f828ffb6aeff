/*
 * Keeps the installed NumberComparison in one file-level pointer, null until a phone installs one,
 * and uses it to decide whether a caller is foreign.
 */
#include "engine/number_keys.h"

#include "engine/text.h"

namespace {
const NumberComparison* installed = nullptr;
}

void setNumberComparison(const NumberComparison* comparison) {
  installed = comparison;
}

const NumberComparison* numberComparison() { return installed; }

bool isForeignCaller(const char16_t* number) {
  const Placement place =
      installed != nullptr ? installed->placeOf(number) : Placement::unknown;
  if (place != Placement::unknown) return place == Placement::abroad;
  return textContains(number, u'+');
}
