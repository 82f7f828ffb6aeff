// Which number rows the rules page's search keeps: those whose name or
// number holds the typed text, letter case ignored as the program folds it
// everywhere. No toolkit here, so the rule is tested on its own.
#pragma once

#include <string>

#include "engine/tables.h"

// The typed text as the search compares it: blanks at either end dropped
// (a phone keyboard adds one after a word), letter case folded.
std::u16string searchQuery(const std::u16string& typed);

// Whether the row's name as the list shows it, or its number, holds `query`
// (made by searchQuery); an empty query keeps every row.
bool rowMatchesSearch(const NumberEntry& row, const std::u16string& query);
