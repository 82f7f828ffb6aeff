/*
 * Tests the selection files that record which categories and numbers are ticked for each reply
 * kind. writeSelectionFile writes one line of ticked category names, then ticked numbers, each
 * followed by ";", ended by CR LF and converted to the device code page. readSelectionLine returns
 * the first non-empty CR LF line from a handle. applySelectionFiles reads both files and ticks
 * every matching row. The fake file layer records each platform call and can fail any one of them.
 * This lets the tests check that a failed write leaves the earlier file untouched and that no
 * ".new" file is left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "engine/tables.h"
#include "engine/text.h"
#include "platform/fake/device.h"
#include "platform/fake/files.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "store/selection_files.h"
#include "tests/shared/selection_fixture.h"
#include "tests/unit/replay.h"

namespace {

using fake::Op;

const std::u16string kMainFile = u"\\Windows\\cdbase.txt";
const std::u16string kSecondFile = u"\\Windows\\cdbase2.txt";

// Copies each char as one byte, so "\xe9" stays the single byte 0xE9.
std::vector<uint8_t> bytesOf(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Widens each byte to one unit, which gives the right text only for ASCII input.
std::u16string wide(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

class SelectionFiles : public ::testing::Test {
 protected:
  void SetUp() override { freshEngine(); }
};

// The two numeric arguments are the main and second ticks. Only rows ticked for a kind appear in
// that kind's file, in table order, categories before numbers.
TEST_F(SelectionFiles, WritesCategoriesThenNumbersInTheCodePage) {
  addCategoryRow(u"Family", 1, 0);
  addCategoryRow(u"Work", 0, 1);
  addCategoryRow(u"Caf\u00e9 \u20ac", 1, 1);
  addNumberRow(u"+49 170 1111", 1, 0);
  addNumberRow(u"030 2222", 0, 0);
  addNumberRow(u"0049-3333", 1, 1);
  addNumberRow(u"\u0416 44444", 1, 0);  // no form in the code page
  writeSelectionFile(ReplyKind::main);
  writeSelectionFile(ReplyKind::second);
  // In the code page, é becomes 0xE9 and € becomes 0x80, while Ж has no form there and is written
  // as '?'.
  EXPECT_EQ(fake::fileBytes(kMainFile),
            bytesOf("Family;Caf\xe9 \x80;+49 170 1111;0049-3333;? 44444;\r\n"));
  EXPECT_EQ(fake::fileBytes(kSecondFile),
            bytesOf("Work;Caf\xe9 \x80;0049-3333;\r\n"));
  // Nothing is left beside them.
  EXPECT_EQ(fake::filePaths(),
            (std::vector<std::u16string>{kMainFile, kSecondFile}));
  // Every handle the writer opened must be closed again.
  EXPECT_EQ(fake::openFiles(), 0u);
}

TEST_F(SelectionFiles, NothingTickedIsALineEndAlone) {
  addNumberRow(u"030 2222");
  writeSelectionFile(ReplyKind::main);
  EXPECT_EQ(fake::fileBytes(kMainFile), bytesOf("\r\n"));
  // The file is created for writing with share mode 3, read and write, and CREATE_ALWAYS, so an
  // existing file is truncated.
  const fake::Call* create = fake::findCall(Op::CreateFileW);
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->args[1], plat::GENERIC_WRITE);
  EXPECT_EQ(create->args[2], 3u);
  EXPECT_EQ(create->args[4], plat::CREATE_ALWAYS);
  EXPECT_EQ(create->args[5], plat::FILE_ATTRIBUTE_NORMAL);
}

// Each step of a write fails in turn; the old file must survive each time.
TEST_F(SelectionFiles, AFailedWriteLeavesTheOldFileByteForByte) {
  const std::vector<uint8_t> old = bytesOf("Old;030 1;\r\n");
  // With one category and one number ticked there are three WriteFile calls, and the three
  // WriteFile entries fail them in turn. limitWrites makes the device fill up partway through.
  const std::function<void()> failures[] = {
      [] { fake::failCall(Op::CreateFileW, 1); },
      [] { fake::failCall(Op::SetFilePointer, 1); },
      [] { fake::failCall(Op::wcstombs, 1, 1); },
      [] { fake::failCall(Op::WriteFile, 1); },
      [] { fake::failCall(Op::WriteFile, 1, 1); },
      [] { fake::failCall(Op::WriteFile, 1, 2); },  // the line end
      [] { fake::limitWrites(5); },                 // full part-way
      [] { fake::failCall(Op::CloseHandle, 1); },
      [] { fake::failCall(Op::MoveFileExW, 1); },
  };
  // Each step starts from a clean engine and a fresh copy of the old file, so one failure cannot
  // affect the next.
  for (size_t step = 0; step < std::size(failures); ++step) {
    freshEngine();
    fake::setFile(kMainFile, old);
    addCategoryRow(u"Family", 1);
    addNumberRow(u"+49 170 1111", 1);
    failures[step]();
    writeSelectionFile(ReplyKind::main);
    EXPECT_EQ(fake::fileBytes(kMainFile), old) << "step " << step;
    // The old file is the only path left; no partial ".new" file remains.
    EXPECT_EQ(fake::filePaths(), std::vector<std::u16string>{kMainFile})
        << "step " << step;
  }
  // And without a failure the new content replaces it.
  freshEngine();
  fake::setFile(kMainFile, old);
  // A stale ".new" file from an earlier run must be overwritten and then moved away, not appended
  // to.
  fake::setFile(kMainFile + u".new", bytesOf("stale"));
  addNumberRow(u"+49 170 1111", 1);
  writeSelectionFile(ReplyKind::main);
  EXPECT_EQ(fake::fileBytes(kMainFile), bytesOf("+49 170 1111;\r\n"));
  EXPECT_EQ(fake::filePaths(), std::vector<std::u16string>{kMainFile});
}

// One reader case: a label, the raw file bytes, the expected return, and the expected line. The
// line stays "unchanged" whenever the read fails.
struct ReadCase {
  const char* what;
  std::string file;
  bool read;
  std::u16string line;
};

TEST_F(SelectionFiles, ReadsTheFirstNonEmptyLine) {
  const std::string block(4095, 'a');  // the reader takes 4096 bytes a read
  std::string longest;
  while (longest.size() < kSelectionLineBytes) longest += "0171 1234567;";
  // longest is exactly kSelectionLineBytes bytes of repeated numbers, so its last item may be cut
  // short.
  longest.resize(kSelectionLineBytes);
  // Only CR LF ends a line. A CR followed by any other byte also ends it, but a trailing CR, LF
  // alone, no line end at all, or only empty lines make the read fail. A CR LF pair split across
  // two 4096-byte reads must still be found.
  const ReadCase cases[] = {
      {"one line", "a;b;\r\n", true, u"a;b;"},
      {"leading empty lines", "\r\n\r\na;b;\r\n", true, u"a;b;"},
      {"several lines", "a;\r\nb;\r\n", true, u"a;"},
      {"any byte after the CR", "a;\rXb;\r\n", true, u"a;"},
      {"CR as the last byte", "a;\r", false, u"unchanged"},
      {"LF-only lines", "a;\nb;\n", false, u"unchanged"},
      {"no line end", "a;b;", false, u"unchanged"},
      {"empty file", "", false, u"unchanged"},
      {"only CR LF", "\r\n", false, u"unchanged"},
      {"code page bytes", "Caf\xe9;\x80;\r\n", true, u"Caf\u00e9;\u20ac;"},
      {"CR LF across two blocks", block + "\r\nb;\r\n", true, wide(block)},
      {"CR ending the first block", block + "\r", false, u"unchanged"},
      {"the longest line a writer makes", longest + "\r\n", true,
       wide(longest)},
      // Longer than any writer makes: cut, the item at the cut kept in its
      // cut form.
      {"longer still", longest + "yz;more;\r\n", true, wide(longest)},
  };
  for (const ReadCase& c : cases) {
    freshEngine();
    fake::setFile(kMainFile, bytesOf(c.file));
    // The handle is opened directly through the platform layer, and readSelectionLine only reads
    // from it.
    plat::HANDLE file = plat::CreateFileW(
        kMainFile.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
        plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
    // The line is preset so that a failed read can be seen to leave it untouched.
    std::u16string line = u"unchanged";
    EXPECT_EQ(readSelectionLine(file, line), c.read) << c.what;
    EXPECT_TRUE(line == c.line) << c.what;
    plat::CloseHandle(file);
  }
}

// Tokens match without regard to letter case, empty tokens between ";;" are skipped, and a final
// token without ";" still counts. Each token ticks every category and every number row with that
// text, so "030 1111" ticks category 4 and number row 1, and "+49 2222" ticks both rows 2 and 3.
// The number row "Work" is ticked for the second reply by "work".
TEST_F(SelectionFiles, TokensTickBothTablesOfTheirKind) {
  addCategoryRow(u"Family");
  addCategoryRow(u"WORK");
  addCategoryRow(u" ");
  addCategoryRow(u"030 1111");  // a name that is also a number
  addNumberRow(u"030 1111");
  addNumberRow(u"+49 2222");
  addNumberRow(u"+49 2222");  // shared by two contacts
  addNumberRow(u"+49 3333");
  addNumberRow(u"Work");
  fake::setFile(kMainFile, bytesOf(";;family;;030 1111;+49 2222; ;\r\n"));
  fake::setFile(kSecondFile, bytesOf("work;+49 3333\r\n"));
  applySelectionFiles();

  const int32_t mainCategories[] = {1, 0, 1, 1};
  const int32_t secondCategories[] = {0, 1, 0, 0};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(categoryTable.rows[k].selectedMain, mainCategories[k - 1]) << k;
    EXPECT_EQ(categoryTable.rows[k].selectedSecond, secondCategories[k - 1])
        << k;
  }
  const int32_t mainNumbers[] = {1, 1, 1, 0, 0};
  const int32_t secondNumbers[] = {0, 0, 0, 1, 1};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(numberTable.rows[k].selectedMain, mainNumbers[k - 1]) << k;
    EXPECT_EQ(numberTable.rows[k].selectedSecond, secondNumbers[k - 1]) << k;
  }
  // Four passes, each on its own opening, shared for reading.
  ASSERT_EQ(fake::countCalls(Op::CreateFileW), 4u);
  const fake::Call* open = fake::findCall(Op::CreateFileW);
  EXPECT_EQ(open->args[1], plat::GENERIC_READ);
  EXPECT_EQ(open->args[2], plat::FILE_SHARE_READ);
  EXPECT_EQ(open->args[4], plat::OPEN_EXISTING);
  EXPECT_EQ(fake::openFiles(), 0u);
}

// Reading only sets ticks and never clears them, so row 1 keeps its second tick. The second file's
// CR without LF makes its read fail, and nothing from the main file's line is used for it.
TEST_F(SelectionFiles, FlagsAreOnlySetAndALineNeverCarriesOver) {
  addNumberRow(u"030 1111", 0, 1);
  addNumberRow(u"030 2222");
  fake::setFile(kMainFile, bytesOf("030 2222;\r\n"));
  fake::setFile(kSecondFile, bytesOf("030 2222;\r"));  // unreadable line
  applySelectionFiles();
  EXPECT_EQ(numberTable.rows[1].selectedSecond, 1);  // kept
  EXPECT_EQ(numberTable.rows[2].selectedMain, 1);
  EXPECT_EQ(numberTable.rows[2].selectedSecond, 0);  // not the main line
}

TEST_F(SelectionFiles, AbsentFilesTickNothing) {
  addNumberRow(u"030 1111");
  applySelectionFiles();
  EXPECT_EQ(numberTable.rows[1].selectedMain, 0);
  EXPECT_EQ(numberTable.rows[1].selectedSecond, 0);
}

// 300 numbers are added; every third is ticked for main and every fifth for second. Writing both
// files, clearing the ticks and reading them back must restore the same flags.
TEST_F(SelectionFiles, TicksSurviveAWriteAndARead) {
  addCategoryRow(u"Family", 1, 1);
  addCategoryRow(u"Work", 0, 1);
  for (int i = 0; i < 300; ++i) {
    std::u16string n = u"+49 170 ";
    for (char d : std::to_string(100000 + i)) n.push_back(d);
    addNumberRow(n.c_str(), i % 3 == 0, i % 5 == 0);
  }
  // A copy of the ticks is taken before clearTicks, to compare against after the read.
  const NumberTable ticked = numberTable;
  writeSelectionFile(ReplyKind::main);
  writeSelectionFile(ReplyKind::second);
  clearTicks();
  applySelectionFiles();
  EXPECT_EQ(categoryTable.rows[1].selectedMain, 1);
  EXPECT_EQ(categoryTable.rows[1].selectedSecond, 1);
  EXPECT_EQ(categoryTable.rows[2].selectedMain, 0);
  EXPECT_EQ(categoryTable.rows[2].selectedSecond, 1);
  for (int32_t k = 1; k <= numberTable.count; ++k) {
    EXPECT_EQ(numberTable.rows[k].selectedMain, ticked.rows[k].selectedMain)
        << k;
    EXPECT_EQ(numberTable.rows[k].selectedSecond,
              ticked.rows[k].selectedSecond)
        << k;
  }
}

TEST_F(SelectionFiles, TheLongestLineComesBackWhole) {
  checkFullLineRoundTrip();
}

}  // namespace
