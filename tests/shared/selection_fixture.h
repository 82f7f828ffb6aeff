// What the selection file tests of every build share: the fixture's rows put
// into the tables, the files read back through the platform's own calls, and
// the longest line out and back. Needs FIXTURE_DIR.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "engine/tables.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "store/selection_files.h"
#include "tests/fixtures/selection/full_line.h"
#include "tests/fixtures/selection/ticks.h"

// The bytes of FIXTURE_DIR/selection/NAME; empty when it cannot be read.
inline std::string selectionFixture(const char* name) {
  std::ifstream in(std::string(FIXTURE_DIR) + "/selection/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void addCategoryRow(const char16_t* name, bool main = false,
                           bool second = false) {
  CategoryEntry& e = categoryTable.rows[++categoryTable.count];
  copyText(e.name, name);
  e.selectedMain = main;
  e.selectedSecond = second;
}

inline void addNumberRow(const char16_t* number, bool main = false,
                         bool second = false) {
  NumberEntry& e = numberTable.rows[++numberTable.count];
  copyText(e.number, number);
  e.selectedMain = main;
  e.selectedSecond = second;
}

// The rows and ticks behind cdbase.txt and cdbase2.txt of the fixture.
inline void fillFixtureTables() {
  resetTables();
  for (const SelectionFixtureRow& r : kFixtureCategories)
    addCategoryRow(r.text, r.main, r.second);
  for (const SelectionFixtureRow& r : kFixtureNumbers)
    addNumberRow(r.text, r.main, r.second);
}

inline void clearTicks() {
  for (int32_t k = 1; k <= categoryTable.count; ++k)
    categoryTable.rows[k].selectedMain = categoryTable.rows[k].selectedSecond = 0;
  for (int32_t k = 1; k <= numberTable.count; ++k)
    numberTable.rows[k].selectedMain = numberTable.rows[k].selectedSecond = 0;
}

// The kind's whole file through the program's own path and calls.
inline std::string writtenSelectionFile(ReplyKind kind) {
  plat::HANDLE file = plat::CreateFileW(
      selectionFilePath(kind), plat::GENERIC_READ, plat::FILE_SHARE_READ,
      nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == plat::INVALID_HANDLE_VALUE || file == nullptr)
    return "(cannot be opened)";
  std::string bytes;
  char chunk[4096];
  uint32_t got = 0;
  while (plat::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.append(chunk, got);
  plat::CloseHandle(file);
  return bytes;
}

// Where two long byte strings first differ, for a readable failure.
inline ::testing::AssertionResult sameBytes(const std::string& actual,
                                            const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() &&
         actual[at] == expected[at])
    ++at;
  return ::testing::AssertionFailure()
         << actual.size() << " bytes instead of " << expected.size()
         << ", first difference at byte " << at << ": \""
         << actual.substr(at, 24) << "\" instead of \""
         << expected.substr(at, 24) << "\"";
}

// The longest line written for both replies and read back over cleared
// ticks: both files are the shared bytes and every tick comes back.
inline void checkFullLineRoundTrip() {
  resetTables();
  for (int k = 1; k <= kFullLineCategories; ++k)
    addCategoryRow(fullLineCategory(k).text.c_str(), true, true);
  for (int k = 1; k <= kFullLineNumbers; ++k)
    addNumberRow(fullLineNumber(k).text.c_str(), true, true);
  writeSelectionFile(ReplyKind::main);
  writeSelectionFile(ReplyKind::second);
  const std::string expected = fullLineFile();
  EXPECT_TRUE(sameBytes(writtenSelectionFile(ReplyKind::main), expected));
  EXPECT_TRUE(sameBytes(writtenSelectionFile(ReplyKind::second), expected));

  clearTicks();
  applySelectionFiles();
  for (ReplyKind kind : {ReplyKind::main, ReplyKind::second})
    EXPECT_EQ(countSelected(kind), kFullLineNumbers);
  int32_t categories = 0;
  for (int32_t k = 1; k <= categoryTable.count; ++k)
    categories += categoryTable.rows[k].selectedMain +
                  categoryTable.rows[k].selectedSecond;
  EXPECT_EQ(categories, 2 * kFullLineCategories);
}
