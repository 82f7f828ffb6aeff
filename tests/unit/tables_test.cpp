/*
 * Tests lookups in numberTable: countSelected and isSelected for each reply kind, and rowOfNumber.
 * Only rows 1 to count are in use, and count is kept within 0 to kMaxNumberRows. Numbers are
 * compared as whole text without regard to letter case. Once a NumberComparison is set and
 * makeNumberKeys has run, rowOfNumber compares the keys that comparison makes instead.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/number_keys.h"
#include "engine/tables.h"
#include "engine/text.h"

namespace {

void addRow(NumberTable& t, const char16_t* number, int32_t main,
            int32_t second) {
  // The pre-increment fills rows from index 1 and leaves row 0 unused.
  NumberEntry& e = t.rows[++t.count];
  copyText(e.number, number);
  e.selectedMain = main;
  e.selectedSecond = second;
}

class Tables : public ::testing::Test {
 protected:
  void SetUp() override { resetTables(); }
};

TEST_F(Tables, EmptyTableSelectsNothing) {
  EXPECT_EQ(countSelected(ReplyKind::main), 0);
  EXPECT_EQ(countSelected(ReplyKind::second), 0);
  EXPECT_FALSE(isSelected(u"", ReplyKind::main));
  EXPECT_FALSE(isSelected(u"+4917012345678", ReplyKind::second));
}

TEST_F(Tables, RowsAboveCountAreNotInUse) {
  addRow(numberTable, u"030 111111", 1, 1);
  addRow(numberTable, u"030 222222", 1, 0);
  numberTable.count = 1;  // row 2 is stale
  EXPECT_EQ(countSelected(ReplyKind::main), 1);
  EXPECT_FALSE(isSelected(u"030 222222", ReplyKind::main));
}

// A number counts as selected if any row in use with that text has the flag, not just the first
// such row.
TEST_F(Tables, FlagOfALaterRowWithTheSameNumberCounts) {
  addRow(numberTable, u"030 111111", 0, 0);
  addRow(numberTable, u"030 111111", 0, 1);
  EXPECT_TRUE(isSelected(u"030 111111", ReplyKind::second));
  EXPECT_FALSE(isSelected(u"030 111111", ReplyKind::main));
  EXPECT_EQ(countSelected(ReplyKind::second), 1);
}

TEST_F(Tables, KindsAreIndependent) {
  addRow(numberTable, u"030 111111", 1, 0);
  addRow(numberTable, u"030 222222", 0, 7);  // any non-zero value is on
  addRow(numberTable, u"030 333333", 1, 1);
  EXPECT_EQ(countSelected(ReplyKind::main), 2);
  EXPECT_EQ(countSelected(ReplyKind::second), 2);
  EXPECT_FALSE(isSelected(u"030 111111", ReplyKind::second));
  EXPECT_FALSE(isSelected(u"030 222222", ReplyKind::main));
  EXPECT_TRUE(isSelected(u"030 222222", ReplyKind::second));
}

// Spacing, dashes and prefixes are not normalised, but letter case is ignored, so "EXT. 12 A"
// matches "Ext. 12 A".
TEST_F(Tables, NumbersAreComparedWholeWithoutNormalising) {
  addRow(numberTable, u"+49 30 1234567", 1, 1);
  addRow(numberTable, u"Ext. 12 A", 1, 1);
  const struct {
    const char16_t* caller;
    bool selected;
  } cases[] = {{u"+49 30 1234567", true},   {u"+49301234567", false},
               {u"+49-30-1234567", false},  {u"030 1234567", false},
               {u"+49 30 123456", false},   {u"+49 30 12345678", false},
               {u"ext. 12 a", true},        {u"EXT. 12 A", true}};
  for (const auto& c : cases)
    EXPECT_EQ(isSelected(c.caller, ReplyKind::main), c.selected);
}

TEST_F(Tables, FullTableAndACountOutOfRange) {
  for (int i = 0; i < kMaxNumberRows; ++i) addRow(numberTable, u"12345", 1, 0);
  EXPECT_EQ(countSelected(ReplyKind::main), kMaxNumberRows);
  // A count above the table is treated as kMaxNumberRows, and a negative count as 0.
  numberTable.count = kMaxNumberRows + 5;  // never read past the last slot
  EXPECT_EQ(countSelected(ReplyKind::main), kMaxNumberRows);
  numberTable.count = -3;
  EXPECT_EQ(countSelected(ReplyKind::main), 0);
  EXPECT_FALSE(isSelected(u"12345", ReplyKind::main));
}

// Numbers without their blanks, as a phone's comparison might reduce them.
class WithoutBlanks : public NumberComparison {
 public:
  // Copies every non-blank unit while room for the terminator remains, so "030 111111" gives the
  // key "030111111".
  void keyOf(const char16_t* number,
             char16_t (&key)[kNumberKeyCapacity]) const override {
    size_t n = 0;
    for (; *number != 0 && n + 1 < kNumberKeyCapacity; ++number)
      if (*number != u' ') key[n++] = *number;
    key[n] = 0;
  }
  Placement placeOf(const char16_t*) const override {
    return Placement::unknown;
  }
};

TEST_F(Tables, RowOfNumberFindsTheFirstEqualRowInUse) {
  addRow(numberTable, u"Ext. 12 A", 0, 0);
  addRow(numberTable, u"030 111111", 0, 0);
  addRow(numberTable, u"030111111", 0, 0);
  addRow(numberTable, u"040 222222", 0, 0);
  numberTable.count = 3;  // row 4 is stale
  const struct {
    const char16_t* number;
    int32_t plain;  // the text compared
    int32_t keyed;  // the comparison's keys compared
  } cases[] = {{u"030 111111", 2, 2}, {u"030111111", 3, 2},
               {u"ext. 12 a", 1, 1},  {u"040 222222", 0, 0},
               {u"", 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(rowOfNumber(c.number), c.plain);
  const WithoutBlanks withoutBlanks;
  setNumberComparison(&withoutBlanks);
  makeNumberKeys();
  for (const auto& c : cases)
    EXPECT_EQ(rowOfNumber(c.number), c.keyed);
  // The comparison is unset so that later tests compare plain text again.
  setNumberComparison(nullptr);
}

}  // namespace
