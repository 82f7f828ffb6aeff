#include "tools/outbox_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OutboxReader, ReadsTheFieldsAndUndoesTheEscapes) {
  struct Case {
    const char* line;
    OutboxRecord want;
  };
  const Case cases[] = {
      {"2026-12-10 10:47:53.252\t+4917012345678\t38\tBin gleich zur\xC3\xBC"
       "ck\\nЖ",
       {"2026-12-10 10:47:53.252", "+4917012345678", "38",
        "Bin gleich zur\xC3\xBC" "ck\nЖ"}},
      {"t\t+49\\t1\t8\ta\\\\n\\r\\t\xF0\x9F\x98\x80",
       {"t", "+49\t1", "8", "a\\n\r\t\xF0\x9F\x98\x80"}},
      {"t\t+49\t0\t", {"t", "+49", "0", ""}},
      // Not ours to undo, or cut short: kept as written.
      {"t\t+49\t4\t\\x\\", {"t", "+49", "4", "\\x\\"}},
      // Not four fields: the whole line is the text.
      {"garbage\\n", {"", "", "", "garbage\n"}},
      {"a\tb\tc\td\te", {"", "", "", "a\tb\tc\td\te"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const OutboxRecord got = parseOutboxLine(c.line);
    EXPECT_EQ(got.time, c.want.time);
    EXPECT_EQ(got.destination, c.want.destination);
    EXPECT_EQ(got.size, c.want.size);
    EXPECT_EQ(got.text, c.want.text);
  }
}

std::vector<std::string> texts(const std::vector<OutboxRecord>& records) {
  std::vector<std::string> out;
  for (const OutboxRecord& r : records) out.push_back(r.text);
  return out;
}

// The file as the window sees it between its looks: grown by whole lines,
// by part of one, or replaced by a new, shorter file.
TEST(OutboxReader, FollowsTheFileByCompleteLines) {
  OutboxFollower follower;
  std::string file;
  std::vector<OutboxRecord> got;
  auto look = [&] {
    const uint64_t from = follower.readFrom(file.size());
    follower.feed(file.data() + from, file.size() - from, &got);
  };

  file = "t\t1\t2\tone\nt\t1\t2\ttw";
  look();
  EXPECT_EQ(texts(got), std::vector<std::string>{"one"});
  look();  // nothing new
  EXPECT_EQ(got.size(), 1u);
  file += "o\n";
  look();
  EXPECT_EQ(texts(got), (std::vector<std::string>{"one", "two"}));

  got.clear();
  file = "t\t1\t2\tnew\n";
  look();
  EXPECT_EQ(texts(got), std::vector<std::string>{"new"});
}

}  // namespace
