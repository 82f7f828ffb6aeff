// The search over the rules page's numbers: by the name as the list shows it
// or by the number, letter case ignored, blanks at the ends dropped.
#include "app/rules_search.h"

#include <gtest/gtest.h>

#include "engine/text.h"
#include "platform/common/utf8.h"

namespace {

NumberEntry row(const char16_t* first, const char16_t* last,
                const char16_t* number) {
  NumberEntry e{};
  copyText(e.firstName, first);
  copyText(e.lastName, last);
  copyText(e.number, number);
  return e;
}

TEST(RulesSearch, ByNameOrNumberIgnoringCase) {
  const NumberEntry lee = row(u"Ann", u"Lee", u"+49 30 111");
  const NumberEntry muller = row(u"J\u00FCrgen", u"M\u00DCLLER", u"0172333");
  const struct {
    const NumberEntry& row;
    const char16_t* typed;
    bool kept;
  } cases[] = {
      {lee, u"", true},
      {lee, u"  ", true},
      {lee, u"lee", true},
      {lee, u"LEE ANN", true},  // the name as the list shows it
      {lee, u"ann lee", false},
      {lee, u" 30 1", true},  // a blank inside the text counts
      {lee, u"+49 30 111 ", true},
      {lee, u"4930", false},
      {lee, u"Bob", false},
      {muller, u"m\u00FCller", true},
      {muller, u"J\u00DCRGEN", true},
      {muller, u"0172", true},
      {muller, u"Lee", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rowMatchesSearch(c.row, searchQuery(c.typed)), c.kept)
        << utf8FromUtf16(c.typed);
}

}  // namespace
