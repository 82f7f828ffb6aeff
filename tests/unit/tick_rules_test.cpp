// The names the rules screens show and the number ticks derived from the
// ticked categories, without a screen.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/rule_wording.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "engine/tick_rules.h"
#include "tests/unit/number_rules_fixture.h"
#include "tests/unit/screen_fixture.h"

namespace {

TEST(TickRules, DisplayName) {
  struct Case {
    const char16_t* first;
    const char16_t* last;
    const char16_t* shown;
  };
  const Case cases[] = {{u"Ann", u"Lee", u"Lee Ann"},
                        {u"Ann", u"", u"Ann"},
                        {u"", u"Lee", u"Lee "},
                        {u"", u"", u""}};
  for (const Case& c : cases) {
    NumberEntry e{};
    copyText(e.firstName, c.first);
    copyText(e.lastName, c.last);
    char16_t out[kDisplayNameUnits];
    displayName(e, out);
    EXPECT_EQ(std::u16string(out), c.shown);
  }
  NumberEntry full{};
  for (size_t i = 0; i < 128; ++i) {
    full.firstName[i] = u'f';
    full.lastName[i] = u'l';
  }
  char16_t out[kDisplayNameUnits];
  displayName(full, out);
  EXPECT_EQ(std::u16string(out),
            std::u16string(128, u'l') + u" " + std::u16string(128, u'f'));
}

// Deriving makes the number ticks exactly those of the ticked categories
// (the rules screen); adding keeps every tick and adds theirs (the phone,
// whose contacts change under the daemon).
TEST(TickRules, NumberTicksFromCategories) {
  struct Case {
    const char* what;
    std::vector<int32_t> categoryTicks;  // Work, Family, TeamWork
    std::vector<int32_t> numberTicks;    // before
    std::vector<int32_t> derived;
    std::vector<int32_t> added;
  };
  const Case cases[] = {
      {"a name inside a longer one matches, another case does not",
       {1, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}},
      {"a number ticked on its own", {0, 1, 0}, {0, 0, 1, 1}, {1, 1, 0, 0},
       {1, 1, 1, 1}},
      {"no ticked category", {0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0},
       {1, 1, 1, 1}},
      {"two categories", {0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 0},
       {1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    for (void (*apply)(ReplyKind) : {deriveNumberTicks, addCategoryTicks}) {
      freshProgram();
      addContacts();
      for (int32_t g = 1; g <= 3; ++g) {
        categoryTable.rows[g].selectedMain = c.categoryTicks[g - 1];
        categoryTable.rows[g].selectedSecond = 1;
      }
      for (int32_t f = 1; f <= 4; ++f) {
        numberTable.rows[f].selectedMain = c.numberTicks[f - 1];
        numberTable.rows[f].selectedSecond = 1;
      }
      apply(ReplyKind::main);
      EXPECT_EQ(mainFlags(), apply == deriveNumberTicks ? c.derived : c.added)
          << c.what;
      for (int32_t f = 1; f <= 4; ++f)
        EXPECT_EQ(numberTable.rows[f].selectedSecond, 1) << c.what;
    }
  }
}

}  // namespace
