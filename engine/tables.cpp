/*
 * Holds the global number and category tables and the lookups used while a call rings.
 * makeNumberKeys, run after an import, stores each row's number as reduced by the installed
 * comparison, together with a case-folded hash. comparedText reduces a caller's number the same
 * way, and isSelectedCompared and rowOfNumber then scan rows 1..count against it. Every scan
 * clamps count to 0..kMaxNumberRows.
 */
#include "engine/tables.h"

#include <cstring>

#include "engine/text.h"

NumberTable numberTable;
CategoryTable categoryTable;

void resetTables() {
  // Zeroing also sets keyedBy to null, so lookups compare raw numbers until makeNumberKeys runs
  // again.
  std::memset(&numberTable, 0, sizeof numberTable);
  std::memset(&categoryTable, 0, sizeof categoryTable);
}

namespace {

int32_t flagOf(const NumberEntry& row, ReplyKind kind) {
  return kind == ReplyKind::main ? row.selectedMain : row.selectedSecond;
}

// A count outside 0..1000 would otherwise walk past the rows.
int32_t rowsInUse(const NumberTable& table) {
  // For example, a count of -3 scans nothing, and a count of 1200 scans rows 1 to 1000.
  if (table.count < 0) return 0;
  return table.count > kMaxNumberRows ? kMaxNumberRows : table.count;
}

// FNV-1a over the folded units: texts equal ignoring case hash alike.
uint32_t hashOfKey(const char16_t* key) {
  // Each unit is folded with foldCase, the same fold textEqualsIgnoreCase uses. So two keys that
  // compare equal always share a hash, and the hash filter never hides a match.
  uint32_t hash = 2166136261u;
  for (; *key != 0; ++key) hash = (hash ^ foldCase(*key)) * 16777619u;
  return hash;
}

}  // namespace

int32_t countSelected(ReplyKind kind, const NumberTable& table) {
  int32_t selected = 0;
  const int32_t rows = rowsInUse(table);
  for (int32_t k = 1; k <= rows; ++k)
    if (flagOf(table.rows[k], kind) != 0) ++selected;
  return selected;
}

void makeNumberKeys(NumberTable& table) {
  table.keyedBy = numberComparison();
  // Old keys stay in the arrays but are ignored, since every lookup checks keyedBy first.
  if (table.keyedBy == nullptr) return;
  const int32_t rows = rowsInUse(table);
  for (int32_t k = 1; k <= rows; ++k) {
    table.keyedBy->keyOf(table.rows[k].number, table.keys[k]);
    table.keyHashes[k] = hashOfKey(table.keys[k]);
  }
}

const char16_t* comparedText(const char16_t* number, const NumberTable& table,
                             char16_t (&key)[kNumberKeyCapacity]) {
  // When a key is written, the returned pointer points into `key`, so it lives only as long as the
  // caller's buffer.
  if (table.keyedBy == nullptr) return number;
  table.keyedBy->keyOf(number, key);
  return key;
}

bool isSelectedCompared(const char16_t* compared, ReplyKind kind,
                        const NumberTable& table) {
  const int32_t rows = rowsInUse(table);
  if (table.keyedBy != nullptr) {
    // Rows with a different hash are skipped before any text comparison. Equal hashes still go
    // through textEqualsIgnoreCase, since different keys can share a hash.
    const uint32_t hash = hashOfKey(compared);
    for (int32_t k = 1; k <= rows; ++k)
      if (table.keyHashes[k] == hash &&
          textEqualsIgnoreCase(table.keys[k], compared) &&
          flagOf(table.rows[k], kind) != 0)
        return true;
    return false;
  }
  for (int32_t k = 1; k <= rows; ++k) {
    const NumberEntry& row = table.rows[k];
    // The number first: the flag lies a cache line away from it, and most
    // rows part from the caller's number within a unit or two.
    if (textEqualsIgnoreCase(row.number, compared) && flagOf(row, kind) != 0)
      return true;
  }
  return false;
}

bool isSelected(const char16_t* number, ReplyKind kind,
                const NumberTable& table) {
  char16_t key[kNumberKeyCapacity];
  return isSelectedCompared(comparedText(number, table, key), kind, table);
}

// Unlike isSelectedCompared, this scan ignores the ticks and the hashes and returns the first
// matching row. Of two rows with the same number, the lower one wins.
int32_t rowOfNumber(const char16_t* number, const NumberTable& table) {
  char16_t key[kNumberKeyCapacity];
  const char16_t* compared = comparedText(number, table, key);
  const int32_t rows = rowsInUse(table);
  for (int32_t k = 1; k <= rows; ++k)
    if (textEqualsIgnoreCase(table.keyedBy != nullptr ? table.keys[k]
                                                      : table.rows[k].number,
                             compared))
      return k;
  return 0;
}
