/*
 * Checks the reply log's line form and its file. formatLine escapes tab, newline, CR and backslash
 * so that seven fields stay between tabs, and parseLine reverses that; parseLine also takes
 * six-field lines without the text. append keeps only the newest lines, up to a limit, in a file
 * whose folders it creates. A fixture gives each file test a fresh temporary folder and deletes it
 * afterwards.
 */
#include "daemon/reply_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every control character and backslash in a field is written as a two-character escape, so the
// line keeps exactly six tabs; second true writes second and sent false writes failed.
TEST(ReplyLog, LineKeepsOneFieldPerTabWhateverTheFieldsHold) {
  reply_log::Attempt attempt;
  attempt.time = "2026-12-13 11:04:05";
  attempt.number = "+4917012345678";
  attempt.name = "Becker\tAnna\nLine\\2";
  attempt.second = true;
  attempt.why = "refused\r\nby the network";
  attempt.text = "Call\tyou back";
  EXPECT_EQ("2026-12-13 11:04:05\t+4917012345678\tBecker\\tAnna\\nLine\\\\2\t"
            "second\tfailed\trefused\\r\\nby the network\tCall\\tyou back",
            reply_log::formatLine(attempt));
  // With empty name, why and text the line still has six tabs, and each empty field shows as two
  // adjacent tabs.
  attempt = reply_log::Attempt{"t", "+49", "", false, true, "", ""};
  EXPECT_EQ("t\t+49\t\tmain\tsent\t\t", reply_log::formatLine(attempt));
}

TEST(ReplyLog, LineReadsBackAsTheAttemptItWasMadeFrom) {
  const reply_log::Attempt written{"2026-12-13 11:04:05", "+49\\170",
                                   "Becker\tAnna\nLine\\t2", true, false,
                                   "refused\r\nby \\n the network",
                                   "Call\nyou\\back"};
  reply_log::Attempt read;
  ASSERT_TRUE(reply_log::parseLine(reply_log::formatLine(written), &read));
  EXPECT_EQ(written.time, read.time);
  EXPECT_EQ(written.number, read.number);
  EXPECT_EQ(written.name, read.name);
  EXPECT_EQ(written.second, read.second);
  EXPECT_EQ(written.sent, read.sent);
  EXPECT_EQ(written.why, read.why);
  EXPECT_EQ(written.text, read.text);
  // A line of the log before it kept the text.
  ASSERT_TRUE(reply_log::parseLine("t\t+49\t\tmain\tsent\t", &read));
  EXPECT_EQ("", read.text);
  EXPECT_TRUE(read.sent);
  EXPECT_FALSE(read.second);
  EXPECT_EQ("", read.name);
}

TEST(ReplyLog, LinesOfAnotherFormAreRefused) {
  reply_log::Attempt read;
  // Refused here: an empty line, five fields, eight fields, a kind other than main or second, and
  // a status other than sent or failed.
  for (const char* line : {"", "t\t+49\t\tmain\tsent",
                           "t\t+49\t\tmain\tsent\t\ttext\textra",
                           "t\t+49\t\tthird\tsent\t",
                           "t\t+49\t\tmain\tmaybe\t"})
    EXPECT_FALSE(reply_log::parseLine(line, &read)) << line;
}

class ReplyLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern must be a writable buffer.
    char pattern[] = "/tmp/reply_log_test.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder_ = pattern;
    // The log lies two folders deep under a folder that does not exist yet, so append has to
    // create them.
    file_ = folder_ + "/state/vantorel/replies.log";
  }
  void TearDown() override {
    std::system(("rm -rf '" + folder_ + "'").c_str());
  }
  std::string folder_;
  std::string file_;
};

TEST_F(ReplyLogFile, KeepsTheNewestLinesInAFolderItMakes) {
  EXPECT_TRUE(reply_log::lastLines(file_, 5).empty());
  for (const char* line : {"1", "2", "3", "4", "5"})
    ASSERT_TRUE(reply_log::append(file_, line, 3));
  EXPECT_EQ((std::vector<std::string>{"3", "4", "5"}),
            reply_log::lastLines(file_, 10));
  EXPECT_EQ((std::vector<std::string>{"4", "5"}),
            reply_log::lastLines(file_, 2));
  // No .new file is left behind once append has succeeded.
  EXPECT_NE(0, access((file_ + ".new").c_str(), F_OK));
}

TEST_F(ReplyLogFile, AFailedWriteLeavesTheLogAsItWas) {
  ASSERT_TRUE(reply_log::append(file_, "kept", 3));
  // A folder where the new file would go: it cannot be written.
  ASSERT_EQ(0, mkdir((file_ + ".new").c_str(), 0700));
  EXPECT_FALSE(reply_log::append(file_, "lost", 3));
  EXPECT_EQ(std::vector<std::string>{"kept"}, reply_log::lastLines(file_, 3));
}

}  // namespace
