// Contacts put straight into the tables, for the tests of the number rules
// screens, of the settings app's rules page and of the tick rules.
#pragma once

#include <cstdint>

#include "engine/tables.h"

// A row of each table; `tick` is both kinds' flag.
void addNumber(const char16_t* first, const char16_t* last,
               const char16_t* number, const char16_t* categories,
               int32_t tick = 0);
void addCategory(const char16_t* name, int32_t tick = 0);

// Four numbers of three contacts (one without a last name, one without a
// first) and three categories, one of whose names lies inside another's.
void addContacts();
