/*
 * Decides which number rows the search keeps. searchQuery trims blanks and folds the case of the
 * typed text once, and rowMatchesSearch folds a copy of the row's shown name and of its number and
 * looks for the query in either.
 */
#include "app/rules_search.h"

#include "engine/rule_wording.h"
#include "engine/text.h"

namespace {

void foldInPlace(char16_t* text) {
  for (; *text != 0; ++text) *text = foldCase(*text);
}

bool holdsFolded(const char16_t* text, size_t capacity,
                 const std::u16string& query) {
  char16_t folded[kDisplayNameUnits];
  // The folding works on a copy, cut to kDisplayNameUnits, so the row's own text stays as the list
  // shows it.
  copyText(folded, kDisplayNameUnits, text, capacity);
  foldInPlace(folded);
  return textContainsText(folded, query.c_str());
}

bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

}  // namespace

std::u16string searchQuery(const std::u16string& typed) {
  size_t begin = 0;
  size_t end = typed.size();
  while (begin < end && isBlank(typed[begin])) ++begin;
  while (end > begin && isBlank(typed[end - 1])) --end;
  std::u16string query = typed.substr(begin, end - begin);
  for (char16_t& unit : query) unit = foldCase(unit);
  return query;
}

bool rowMatchesSearch(const NumberEntry& row, const std::u16string& query) {
  // Skips building and folding the name when there is nothing to look for.
  if (query.empty()) return true;
  char16_t name[kDisplayNameUnits];
  displayName(row, name);
  return holdsFolded(name, kDisplayNameUnits, query) ||
         holdsFolded(row.number, sizeof row.number / 2, query);
}
