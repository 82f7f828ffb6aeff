// The selection files of the Windows build for the shared fixture's ticks:
// written through the real files and code page, they must be the fixture's
// bytes, as the Linux build's are (tests/linux/selection_files_test.cpp).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/tables.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "store/selection_files.h"
#include "tests/fixtures/selection/ticks.h"
#include "tests/win32/plat_support.h"

namespace {

std::string fixture(const char* name) {
  std::ifstream in(std::string(FIXTURE_DIR) + "/selection/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The whole file through the program's own path and calls.
std::string written(ReplyKind kind) {
  plat::HANDLE file = plat::CreateFileW(
      selectionFilePath(kind), plat::GENERIC_READ, plat::FILE_SHARE_READ,
      nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == plat::INVALID_HANDLE_VALUE) return "(cannot be opened)";
  std::string bytes;
  char chunk[256];
  uint32_t got = 0;
  while (plat::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.append(chunk, got);
  plat::CloseHandle(file);
  return bytes;
}

TEST(SelectionFixture, TheWindowsBuildWritesTheSharedFixture) {
  if (plat_support::ansiCodePage() != 1252)
    GTEST_SKIP() << "the fixture is in code page 1252, this prefix uses "
                 << plat_support::ansiCodePage();
  ASSERT_FALSE(fixture("cdbase.txt").empty());
  resetTables();
  for (const SelectionFixtureRow& r : kFixtureCategories) {
    CategoryEntry& e = categoryTable.rows[++categoryTable.count];
    copyText(e.name, r.text);
    e.selectedMain = r.main;
    e.selectedSecond = r.second;
  }
  for (const SelectionFixtureRow& r : kFixtureNumbers) {
    NumberEntry& e = numberTable.rows[++numberTable.count];
    copyText(e.number, r.text);
    e.selectedMain = r.main;
    e.selectedSecond = r.second;
  }
  writeSelectionFile(ReplyKind::main);
  writeSelectionFile(ReplyKind::second);
  EXPECT_EQ(written(ReplyKind::main), fixture("cdbase.txt"));
  EXPECT_EQ(written(ReplyKind::second), fixture("cdbase2.txt"));
  plat::DeleteFileW(selectionFilePath(ReplyKind::main));
  plat::DeleteFileW(selectionFilePath(ReplyKind::second));
}

}  // namespace
