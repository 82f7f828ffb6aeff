// The key file's text rules: the line a person's typo is reported on, and
// agreement with GLib's parser on which files it refuses.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/key_file_text.h"

namespace {

bool glibAccepts(const std::string& text) {
  GKeyFile* file = g_key_file_new();
  const bool accepted = g_key_file_load_from_data(
      file, text.data(), text.size(), G_KEY_FILE_NONE, nullptr);
  g_key_file_free(file);
  return accepted;
}

TEST(KeyFileText, RefusedLineAsGLibRefusesIt) {
  struct Case {
    const char* text;
    int line;  // 0: accepted
  };
  const Case cases[] = {
      {"", 0},
      {"# only a comment\n\n   \n", 0},
      {"[G]\r\nKey=1\r\n  # indented comment\n\tKey 2 = x\n", 0},
      {"[G] \t\nk[de_DE@euro]=y\nEncoding=UTF-8\n", 0},
      {"[G]\nk=1\n[H]\nEncoding=latin1\n", 0},  // only the first group's
      {"[G]\nk=1\nnot a line\nk=2\n", 3},
      {"[G]\nk=1\nnot a line", 3},  // no line break at the end
      {"k=1\n[G]\n", 1},
      {"\n[G]\n=1\n", 3},
      {"[G]\n[]\n", 2},
      {"[G]]\n", 1},
      {"[G\n", 1},
      {"[G\x01]\n", 1},
      {"[G]\nk[ab=1\n", 2},
      {"[G]\nk]=1\n", 2},
      {"[G]\nk[a b]=1\n", 2},
      {"[G]\nEncoding=latin1\n", 2},
      {"[G]\nk=1\r\n[Daemon]\r\nRingIntervalMs 3000\r\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const linuxdev::LineProblem problem = linuxdev::firstRefusedLine(c.text);
    EXPECT_EQ(problem.line, c.line);
    EXPECT_EQ(problem.why.empty(), c.line == 0);
    EXPECT_EQ(glibAccepts(c.text), c.line == 0);
  }
}

TEST(KeyFileText, LineOfKeyFindsTheLastInItsGroup) {
  const std::string text =
      "# settings\n[daemon]\nRingIntervalMs=1\n[Other]\nRingIntervalMs=2\n"
      "[Daemon]\n  ringintervalms = 3\nContacts=a.vcf\n";
  EXPECT_EQ(linuxdev::lineOfKey(text, "Daemon", "RingIntervalMs"), 7);
  EXPECT_EQ(linuxdev::lineOfKey(text, "Daemon", "Contacts"), 8);
  EXPECT_EQ(linuxdev::lineOfKey(text, "Daemon", "Missing"), 0);
  EXPECT_EQ(linuxdev::lineOfKey(text, "Nowhere", "Contacts"), 0);
}

TEST(KeyFileText, BoundedNumbers) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {{"100", true},       {"60000", true}, {"99", false},
                        {"60001", false},    {"", false},     {" 100", false},
                        {"100 ", false},     {"+100", false}, {"-100", false},
                        {"1e3", false},      {"0x64", false},
                        {"4294967396", false}, {"00000000100", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t value = 7;
    EXPECT_EQ(linuxdev::parseBoundedNumber(c.text, 100, 60000, &value),
              c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(value, 7u);
    }
  }
}

}  // namespace
