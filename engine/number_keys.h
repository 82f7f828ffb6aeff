// The number comparison the engine uses: by default a number is its own
// text, compared ignoring letter case; a phone may install another.
#pragma once

#include "platform/number_comparison.h"

// Null puts back the comparison of the text itself. The number table's keys
// are not remade here: the caller does that with makeNumberKeys, once.
void setNumberComparison(const NumberComparison* comparison);
const NumberComparison* numberComparison();

// Whether a caller counts as foreign for the second reply: placed abroad by
// the comparison; a number it cannot place (and every number without one)
// is foreign when it holds a "+".
bool isForeignCaller(const char16_t* number);
