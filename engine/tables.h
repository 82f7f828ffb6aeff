// The directories of contact numbers and categories, filled by the contact
// import and ticked by the screens. Rows are numbered from 1; slot 0 is unused.
#pragma once

#include <cstdint>

#include "engine/number_keys.h"

constexpr int32_t kMaxNumberRows = 1000;
constexpr int32_t kMaxCategoryRows = 49;

enum class ReplyKind { main, second };

struct NumberEntry {
  char16_t firstName[130];
  char16_t lastName[130];
  char16_t number[66];
  char16_t categories[518];
  int32_t selectedMain;
  int32_t selectedSecond;
};

struct NumberTable {
  NumberEntry rows[kMaxNumberRows + 1];
  int32_t count;
  // Each row's number as `keyedBy` reduces it, made once after an import
  // so that a call compares keys in a plain scan. Without a comparison the
  // rows' numbers themselves are compared.
  char16_t keys[kMaxNumberRows + 1][kNumberKeyCapacity];
  // A hash of each key with letter case folded: keys of one country share
  // their first units, and the scan passes over most rows by these alone.
  uint32_t keyHashes[kMaxNumberRows + 1];
  const NumberComparison* keyedBy;
};

struct CategoryEntry {
  char16_t name[130];
  int32_t selectedMain;
  int32_t selectedSecond;
};

struct CategoryTable {
  CategoryEntry rows[kMaxCategoryRows + 1];
  int32_t count;
};

extern NumberTable numberTable;
extern CategoryTable categoryTable;

// Empties both tables, as at process start.
void resetTables();

// Rows 1..count with the flag of `kind` set.
int32_t countSelected(ReplyKind kind, const NumberTable& table = numberTable);

// Makes rows 1..count's keys with the comparison installed now, or drops
// them when there is none. After every import and every change of the
// comparison.
void makeNumberKeys(NumberTable& table = numberTable);

// The text by which `number` is compared with the table's rows: its key,
// written to `key`, when the table has keys, else the number itself.
const char16_t* comparedText(const char16_t* number, const NumberTable& table,
                             char16_t (&key)[kNumberKeyCapacity]);

// True when some row 1..count compares equal to `compared` (made by
// comparedText; equal ignoring letter case, no other normalisation) with the
// flag of `kind` set.
bool isSelectedCompared(const char16_t* compared, ReplyKind kind,
                        const NumberTable& table = numberTable);

// The same for a number as it comes.
bool isSelected(const char16_t* number, ReplyKind kind,
                const NumberTable& table = numberTable);

// The first row 1..count whose number compares equal to `number`, 0 when
// none does: who a caller is, by name.
int32_t rowOfNumber(const char16_t* number,
                    const NumberTable& table = numberTable);
