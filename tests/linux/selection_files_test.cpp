// The selection files through the Linux backend: the shared fixture's bytes,
// the longest line, the mapping of the handset's paths, and the code page.
#include <gtest/gtest.h>

#include <string>

#include "engine/tables.h"
#include "engine/text.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "store/selection_files.h"
#include "tests/linux/config_home.h"
#include "tests/shared/codepage_cases.h"
#include "tests/shared/selection_fixture.h"

namespace {

using LinuxSelectionFiles = ConfigHome;

TEST_F(LinuxSelectionFiles, TheSharedFixtureByteForByte) {
  fillFixtureTables();
  writeSelectionFile(ReplyKind::main);
  writeSelectionFile(ReplyKind::second);
  EXPECT_EQ(read("cdbase.txt"), selectionFixture("cdbase.txt"));
  EXPECT_EQ(read("cdbase2.txt"), selectionFixture("cdbase2.txt"));
  EXPECT_FALSE(exists("cdbase.txt.new"));
  EXPECT_FALSE(exists("cdbase2.txt.new"));

  // And back: the ticks that the code page keeps come back, the others not.
  clearTicks();
  applySelectionFiles();
  const int32_t mainCategories[] = {1, 1, 0, 0, 0, 1};
  const int32_t secondCategories[] = {0, 1, 0, 0, 0, 0};
  for (int32_t k = 1; k <= categoryTable.count; ++k) {
    EXPECT_EQ(categoryTable.rows[k].selectedMain, mainCategories[k - 1]) << k;
    EXPECT_EQ(categoryTable.rows[k].selectedSecond, secondCategories[k - 1])
        << k;
  }
  EXPECT_EQ(countSelected(ReplyKind::main), 2);
  EXPECT_EQ(countSelected(ReplyKind::second), 2);  // not "Łódź 12"
}

TEST_F(LinuxSelectionFiles, TheLongestLineComesBackWhole) {
  checkFullLineRoundTrip();
}

TEST_F(LinuxSelectionFiles, OnlyTheProgramsFilesAreReachable) {
  write("cdbase.txt", "a;\r\n");
  const struct {
    const char16_t* path;
    bool opens;
  } cases[] = {
      {u"\\Windows\\cdbase.txt", true},
      {u"\\WINDOWS\\CDBASE.TXT", true},
      {u"\\Windows\\cdbase2.txt", false},  // not written yet
      {u"\\Windows\\settings.ini", false},
      {u"\\Windows\\..\\cdbase.txt", false},
      {u"cdbase.txt", false},
      {u"/etc/passwd", false},
      {u"\\Windows\\cdbase.txt\\..", false},
      {u"", false},
  };
  for (const auto& c : cases) {
    plat::HANDLE file =
        plat::CreateFileW(c.path, plat::GENERIC_READ, plat::FILE_SHARE_READ,
                          nullptr, plat::OPEN_EXISTING,
                          plat::FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(file != plat::INVALID_HANDLE_VALUE, c.opens);
    if (file != plat::INVALID_HANDLE_VALUE) {
      char bytes[8] = {};
      uint32_t got = 0;
      EXPECT_TRUE(plat::ReadFile(file, bytes, sizeof bytes, &got, nullptr));
      EXPECT_EQ(std::string(bytes, got), "a;\r\n");
      EXPECT_TRUE(plat::ReadFile(file, bytes, sizeof bytes, &got, nullptr));
      EXPECT_EQ(got, 0u);  // the end
      EXPECT_TRUE(plat::CloseHandle(file));
      EXPECT_FALSE(plat::CloseHandle(file));
    }
  }
  EXPECT_FALSE(plat::DeleteFileW(u"\\Windows\\settings.ini"));
  EXPECT_FALSE(plat::MoveFileExW(u"\\Windows\\cdbase.txt", u"/tmp/x",
                                 plat::MOVEFILE_REPLACE_EXISTING));
  // Without MOVEFILE_REPLACE_EXISTING an existing target stays.
  write("cdbase.txt.new", "b;\r\n");
  EXPECT_TRUE(plat::MoveFileExW(u"\\Windows\\cdbase.txt.new",
                                u"\\Windows\\cdbase2.txt", 0));
  EXPECT_FALSE(plat::MoveFileExW(u"\\Windows\\cdbase.txt",
                                 u"\\Windows\\cdbase2.txt", 0));
  EXPECT_EQ(read("cdbase2.txt"), "b;\r\n");
  EXPECT_EQ(read("cdbase.txt"), "a;\r\n");
}

TEST_F(LinuxSelectionFiles, NoFolderYetIsMadeOnTheFirstWrite) {
  EXPECT_FALSE(exists(""));
  resetTables();
  writeSelectionFile(ReplyKind::second);
  EXPECT_EQ(read("cdbase2.txt"), "\r\n");
}

// Windows-1252 as the Windows build has it under Wine; the shared cases run
// there too (tests/win32/codepage_test.cpp).
TEST(LinuxCodePage, Windows1252WithoutBestFit) {
  checkCodePage1252Cases();

  std::string all;
  for (int b = 1; b <= 0xFF; ++b) all += static_cast<char>(b);
  char16_t units[256];
  ASSERT_EQ(plat::MultiByteToWideChar(plat::CP_ACP, 0, all.c_str(), -1, units,
                                      256),
            256);
  EXPECT_EQ(units[0x80 - 1], u'\u20ac');
  EXPECT_EQ(units[0x9F - 1], u'\u0178');
  EXPECT_EQ(units[0xC4 - 1], u'\u00c4');
  char back[256];
  EXPECT_EQ(plat::wcstombs(back, units, sizeof back), 255u);
  EXPECT_EQ(std::string(back), all);

  // Bounded: a full buffer gets no terminator, a short one nothing at all.
  char three[3] = {'x', 'x', 'x'};
  EXPECT_EQ(plat::wcstombs(three, u"abcd", 3), 3u);
  EXPECT_EQ(std::string(three, 3), "abc");
  EXPECT_EQ(plat::wcstombs(nullptr, u"abcd", 0), 4u);
  EXPECT_EQ(plat::MultiByteToWideChar(plat::CP_ACP, 0, "abc", -1, units, 3), 0);
}

}  // namespace
