// The selection files of the Windows build for the shared fixture's ticks:
// written through the real files and code page, they must be the fixture's
// bytes, as the other builds' are. The fixture is in code page 1252, which
// every program in a project prefix is given; any other is a fault there.
#include <gtest/gtest.h>

#include "store/selection_files.h"
#include "tests/shared/selection_fixture.h"
#include "tests/win32/plat_support.h"

namespace {

class SelectionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(plat_support::ansiCodePage(), 1252u)
        << "programs in a project prefix run in code page 1252 "
           "(tools/wine-locale.sh)";
  }
  void TearDown() override {
    plat::DeleteFileW(selectionFilePath(ReplyKind::main));
    plat::DeleteFileW(selectionFilePath(ReplyKind::second));
  }
};

TEST_F(SelectionFixture, TheWindowsBuildWritesTheSharedFixture) {
  ASSERT_FALSE(selectionFixture("cdbase.txt").empty());
  fillFixtureTables();
  writeSelectionFile(ReplyKind::main);
  writeSelectionFile(ReplyKind::second);
  EXPECT_EQ(writtenSelectionFile(ReplyKind::main),
            selectionFixture("cdbase.txt"));
  EXPECT_EQ(writtenSelectionFile(ReplyKind::second),
            selectionFixture("cdbase2.txt"));
}

TEST_F(SelectionFixture, TheLongestLineComesBackWhole) {
  checkFullLineRoundTrip();
}

}  // namespace
