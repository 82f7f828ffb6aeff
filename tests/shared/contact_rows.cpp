/*
 * Helpers that append numbers and categories straight to the global tables. Each row goes at index
 * count + 1, so rows are numbered from 1. In the contacts that addContacts adds, "Work" lies
 * inside "TeamWork", and Cruz's "work" differs from it only in case.
 */
#include "tests/shared/contact_rows.h"

#include "engine/text.h"

void addNumber(const char16_t* first, const char16_t* last,
               const char16_t* number, const char16_t* categories,
               int32_t tick) {
  // The count is raised before indexing, so the first row lands at index 1 and row 0 stays unused.
  NumberEntry& e = numberTable.rows[++numberTable.count];
  copyText(e.firstName, first);
  copyText(e.lastName, last);
  copyText(e.number, number);
  copyText(e.categories, categories);
  e.selectedMain = tick;
  e.selectedSecond = tick;
}

void addCategory(const char16_t* name, int32_t tick) {
  CategoryEntry& e = categoryTable.rows[++categoryTable.count];
  copyText(e.name, name);
  e.selectedMain = tick;
  e.selectedSecond = tick;
}

void addContacts() {
  addNumber(u"Ann", u"Lee", u"+4930111", u"Work, Family");
  addNumber(u"Ann", u"Lee", u"+4930222", u"Work, Family");
  addNumber(u"Bob", u"", u"0172333", u"TeamWork");
  addNumber(u"", u"Cruz", u"0172444", u"work");
  addCategory(u"Work");
  addCategory(u"Family");
  addCategory(u"TeamWork");
}
