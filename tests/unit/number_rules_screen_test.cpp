// The number rules screens: their variants, what they show, and how the
// lists and the mode buttons change the ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/setting_limits.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/tick_rules.h"
#include "platform/fake/ui.h"
#include "platform/list_view.h"
#include "resources/resource_ids.h"
#include "screens/number_rules_screen.h"
#include "tests/unit/number_rules_fixture.h"
#include "tests/unit/screen_fixture.h"

namespace {

// Checks both variants: template ids, pointers to the mode and flag members, the mode buttons,
// which modes use the lists, and which modes are offered.
TEST_F(NumberRules, TheVariantTable) {
  const NumberRulesScreen& m = numberRulesScreen(ReplyKind::main);
  const NumberRulesScreen& s = numberRulesScreen(ReplyKind::second);
  EXPECT_EQ(m.templateId, 108);
  EXPECT_EQ(s.templateId, 110);
  EXPECT_EQ(m.mode, &ReplySettings::mainMode);
  EXPECT_EQ(s.mode, &ReplySettings::secondMode);
  EXPECT_EQ(m.numberFlag, &NumberEntry::selectedMain);
  EXPECT_EQ(s.categoryFlag, &CategoryEntry::selectedSecond);
  ASSERT_EQ(m.buttonCount, 3u);
  ASSERT_EQ(s.buttonCount, 4u);
  // Main maps ids 1005, 1007 and 1008 to modes 0 to 2, and second maps 1007, 1008, 1006 and 1009
  // to modes 1 to 4. So 1007 and 1008 mean the same mode on both screens.
  const ModeButton mainButtons[] = {{1005, 0}, {1007, 1}, {1008, 2}};
  const ModeButton secondButtons[] = {{1007, 1}, {1008, 2}, {1006, 3}, {1009, 4}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m.buttons[i].id, mainButtons[i].id);
    EXPECT_EQ(m.buttons[i].mode, mainButtons[i].mode);
  }
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.buttons[i].id, secondButtons[i].id);
    EXPECT_EQ(s.buttons[i].mode, secondButtons[i].mode);
  }

  struct Case {
    int32_t mode;
    bool mainInUse;
    bool secondInUse;
  };
  // The main screen uses its lists for every mode except 0. The second screen uses them only for
  // modes up to 2, including -1 and 0. Mode 7, which no button offers, still counts as in use on
  // main.
  const Case cases[] = {{-1, true, true}, {0, false, true}, {1, true, true},
                        {2, true, true},  {3, true, false}, {4, true, false},
                        {7, true, false}};
  for (const Case& c : cases) {
    replySettings.mainMode = c.mode;
    replySettings.secondMode = c.mode;
    EXPECT_EQ(listsInUse(ReplyKind::main), c.mainInUse) << c.mode;
    EXPECT_EQ(listsInUse(ReplyKind::second), c.secondInUse) << c.mode;
  }

  // The modes other ways of setting them allow are the buttons' modes.
  for (const NumberRulesScreen* screen : {&m, &s})
    for (int32_t mode = -1; mode <= 6; ++mode) {
      bool offered = false;
      for (size_t i = 0; i < screen->buttonCount; ++i)
        offered = offered || screen->buttons[i].mode == mode;
      EXPECT_EQ(isOfferedMode(screen->kind, mode), offered) << mode;
    }
}

// Mode 1 with rows 2 and 3 and category row 3 flagged. Row k shows at list position k - 1, so the
// number ticks read {0,1,1,0} and the category ticks read {0,0,1}.
TEST_F(NumberRules, SetUpWithTheListsInUse) {
  addContacts();
  replySettings.mainMode = 1;
  numberTable.rows[2].selectedMain = 1;
  numberTable.rows[3].selectedMain = 1;
  categoryTable.rows[3].selectedMain = 1;
  ListView numbers, categories;
  std::vector<uintptr_t> radios;
  std::u16string title, only, excl;
  std::vector<fake::ListColumn> numberColumns, categoryColumns;
  std::vector<fake::ListRow> rows;
  uint32_t style = 0;
  EXPECT_EQ(runRules(ReplyKind::main,
                     {fake::inspect([&] {
                        const plat::HWND d = fake::activeDialog();
                        numbers = listOf(IDC_NUMBERS);
                        categories = listOf(IDC_CATEGORIES);
                        radios = radioStates({1005, 1007, 1008});
                        title = controlText(IDC_RULES_TITLE);
                        only = controlText(IDC_MODE_ONLY);
                        excl = controlText(IDC_MODE_EXCLUDE);
                        numberColumns =
                            fake::listColumns(fake::dialogItem(d, IDC_NUMBERS));
                        categoryColumns = fake::listColumns(
                            fake::dialogItem(d, IDC_CATEGORIES));
                        rows = fake::listRows(fake::dialogItem(d, IDC_NUMBERS));
                        style = fake::listExtendedStyle(
                            fake::dialogItem(d, IDC_CATEGORIES));
                      }),
                      fake::click(IDC_SAVE_AND_BACK)}),
            1);
  // secondEnabled is left as freshProgram set it here. The next test sets it to 1, and the title
  // then reads "Reply 1".
  EXPECT_EQ(title, u"Send SMS Reply to:");
  EXPECT_EQ(radios, (std::vector<uintptr_t>{0, 1, 0}));
  // Both mode texts carry the count of ticked numbers, which is 2 here.
  EXPECT_EQ(only, u"Only 2 selected below");
  EXPECT_EQ(excl, u"Any nr excl. 2 selected below");
  EXPECT_EQ(numbers.ticks, (std::vector<int32_t>{0, 1, 1, 0}));
  EXPECT_EQ(numbers.names, (std::vector<std::u16string>{u"Lee Ann", u"Lee Ann",
                                                         u"Bob", u"Cruz "}));
  EXPECT_EQ(categories.ticks, (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(categories.names,
            (std::vector<std::u16string>{u"Work", u"Family", u"TeamWork"}));
  // Lists in use are drawn in black text. The next test shows that unused ones are grey, 0x808080,
  // and disabled.
  EXPECT_EQ(numbers.colour, 0x000000u);
  EXPECT_TRUE(numbers.enabled);
  EXPECT_EQ(categories.colour, 0x000000u);
  EXPECT_TRUE(categories.enabled);
  ASSERT_EQ(rows.size(), 4u);
  // The second cell of a row holds that row's number.
  EXPECT_EQ(rows[1].cells.at(1), u"+4930222");
  EXPECT_EQ(style, plat::LVS_EX_CHECKBOXES | plat::LVS_EX_FULLROWSELECT);
  ASSERT_EQ(numberColumns.size(), 2u);
  EXPECT_EQ(numberColumns[0].title, u"Name");
  EXPECT_EQ(numberColumns[0].width, 115);
  EXPECT_EQ(numberColumns[1].title, u"Number");
  EXPECT_EQ(numberColumns[1].width, 80);
  EXPECT_EQ(numberColumns[1].subItem, 1);
  // The Number column is added with mask 15 and subitem 1.
  EXPECT_EQ(numberColumns[1].mask, 15u);
  ASSERT_EQ(categoryColumns.size(), 1u);
  EXPECT_EQ(categoryColumns[0].width, 195);
  // Building the lists changed no flag.
  EXPECT_EQ(mainFlags(), (std::vector<int32_t>{0, 1, 1, 0}));
}

// With mode 0 the lists start disabled and unticked, even though row 1 and category row 2 are
// flagged. Clicking Only shows those flags. Clicking Any hides them again, and both the flags and
// mode 0 remain afterwards.
TEST_F(NumberRules, SetUpWithoutTheListsAndAModeChangeAndBack) {
  addContacts();
  replySettings.mainMode = 0;
  replySettings.secondEnabled = 1;
  numberTable.rows[1].selectedMain = 1;
  categoryTable.rows[2].selectedMain = 1;
  struct Seen {
    ListView numbers, categories;
    std::vector<uintptr_t> radios;
    std::u16string only, excl;
  };
  // look returns an inspect action that fills the given Seen at that point of the script.
  auto look = [](Seen& seen) {
    return fake::inspect([&seen] {
      seen = {listOf(IDC_NUMBERS), listOf(IDC_CATEGORIES),
              radioStates({1005, 1007, 1008}), controlText(IDC_MODE_ONLY),
              controlText(IDC_MODE_EXCLUDE)};
    });
  };
  Seen atSetUp, withLists, withoutLists;
  std::u16string title;
  runRules(ReplyKind::main,
           {fake::inspect([&] { title = controlText(IDC_RULES_TITLE); }),
            look(atSetUp), fake::click(IDC_MODE_ONLY), look(withLists),
            fake::click(IDC_MODE_ANY), look(withoutLists),
            fake::click(IDC_SAVE_AND_BACK)});
  EXPECT_EQ(title, u"Send SMS Reply 1 to:");

  EXPECT_EQ(atSetUp.radios, (std::vector<uintptr_t>{1, 0, 0}));
  EXPECT_EQ(atSetUp.numbers.ticks, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(atSetUp.categories.ticks, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(atSetUp.numbers.colour, 0x808080u);
  EXPECT_FALSE(atSetUp.numbers.enabled);
  EXPECT_FALSE(atSetUp.categories.enabled);
  // While the lists are unused, the mode texts leave out the count.
  EXPECT_EQ(atSetUp.only, u"Only selected below");
  EXPECT_EQ(atSetUp.excl, u"Any nr excl. selected below");

  EXPECT_EQ(withLists.radios, (std::vector<uintptr_t>{0, 1, 0}));
  EXPECT_EQ(withLists.numbers.ticks, (std::vector<int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(withLists.categories.ticks, (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(withLists.numbers.colour, 0x000000u);
  EXPECT_TRUE(withLists.categories.enabled);
  EXPECT_EQ(withLists.only, u"Only 1 selected below");

  EXPECT_EQ(withoutLists.numbers.ticks, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(withoutLists.categories.colour, 0x808080u);
  EXPECT_FALSE(withoutLists.numbers.enabled);
  EXPECT_EQ(withoutLists.excl, u"Any nr excl. selected below");
  // The flags held through both changes; the last mode is kept.
  EXPECT_EQ(mainFlags(), (std::vector<int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(categoryTable.rows[2].selectedMain, 1);
  EXPECT_EQ(replySettings.mainMode, 0);
}

// Position 0 is selected, but ticking position 2's box changes row 3's flag. After position 3 is
// ticked and position 2 is unticked again, only row 4 is flagged.
TEST_F(NumberRules, TickingANumberFollowsItsBoxWhateverIsSelected) {
  addContacts();
  replySettings.mainMode = 2;
  std::u16string only, excl;
  // Row 0 is selected first; the box of row 2 is ticked without touching
  // its row, as the list view takes a tap on a box.
  runRules(ReplyKind::main,
           {fake::tapRow(IDC_NUMBERS, 0), fake::tickRow(IDC_NUMBERS, 2),
            fake::inspect([&] {
              only = controlText(IDC_MODE_ONLY);
              excl = controlText(IDC_MODE_EXCLUDE);
            }),
            fake::tickRow(IDC_NUMBERS, 3), fake::tickRow(IDC_NUMBERS, 2),
            fake::click(IDC_SAVE_AND_BACK)});
  EXPECT_EQ(mainFlags(), (std::vector<int32_t>{0, 0, 0, 1}));
  // At the inspect only position 2 was ticked, so both texts count 1.
  EXPECT_EQ(only, u"Only 1 selected below");
  EXPECT_EQ(excl, u"Any nr excl. 1 selected below");
  // Number ticks never touch the categories.
  for (int32_t g = 1; g <= categoryTable.count; ++g)
    EXPECT_EQ(categoryTable.rows[g].selectedMain, 0);
}

// With mode 1, row 2 starts ticked. Its flag is then cleared behind the screen, and the
// WM_NUMBERTICKED sent with no row selected leaves every flag at 0.
TEST_F(NumberRules, TheHandlersTakeTheFirstSelectedRow) {
  addContacts();
  replySettings.mainMode = 1;
  numberTable.rows[2].selectedMain = 1;
  std::vector<int32_t> beforeAnySelection, afterTap;
  runRules(ReplyKind::main,
           {fake::inspect([&] {
              // The flag of row 2 changes behind the screen's back; with
              // nothing selected the handler leaves it.
              numberTable.rows[2].selectedMain = 0;
              plat::SendMessageW(fake::activeDialog(), WM_NUMBERTICKED, 0, 0);
              beforeAnySelection = mainFlags();
            }),
            fake::tapRow(IDC_NUMBERS, 1), fake::inspect([&] {
              afterTap = mainFlags();
            }),
            fake::click(IDC_SAVE_AND_BACK)});
  // Tapping position 1 made the handler read that row's box, which was still ticked from setup,
  // into row 2's flag. This gives {0,1,0,0}.
  EXPECT_EQ(beforeAnySelection, (std::vector<int32_t>{0, 0, 0, 0}));
  // Selecting the row read its box back into the flag.
  EXPECT_EQ(afterTap, (std::vector<int32_t>{0, 1, 0, 0}));
}

// Each category tick derives the number ticks from the ticked categories and replaces what was
// there. Row 4, ticked on its own, drops out after the first category tick.
TEST_F(NumberRules, TheCategoryHandlerDerivesTheNumbersAndShowsThem) {
  addContacts();
  replySettings.mainMode = 1;
  numberTable.rows[4].selectedMain = 1;  // ticked on its own
  ListView afterWork, afterFamily, afterUntickWork, afterTapFamily;
  std::u16string only;
  auto look = [](ListView& view) {
    return fake::inspect([&view] { view = listOf(IDC_NUMBERS); });
  };
  runRules(ReplyKind::main,
           {fake::tickRow(IDC_CATEGORIES, 0), look(afterWork),
            fake::inspect([&] { only = controlText(IDC_MODE_ONLY); }),
            fake::tickRow(IDC_CATEGORIES, 1), look(afterFamily),
            fake::tickRow(IDC_CATEGORIES, 0), look(afterUntickWork),
            // A number ticked by hand, then a tap on a category's name:
            // the numbers are derived again.
            fake::tickRow(IDC_NUMBERS, 3), fake::tapRow(IDC_CATEGORIES, 1),
            look(afterTapFamily), fake::click(IDC_SAVE_AND_BACK)});
  // Ticking category position 0 gives {1,1,1,0} and "Only 3 selected below". Adding position 1
  // changes nothing, and unticking 0 leaves {1,1,0,0}.
  EXPECT_EQ(afterWork.ticks, (std::vector<int32_t>{1, 1, 1, 0}));
  EXPECT_EQ(only, u"Only 3 selected below");
  EXPECT_EQ(afterFamily.ticks, (std::vector<int32_t>{1, 1, 1, 0}));
  EXPECT_EQ(afterUntickWork.ticks, (std::vector<int32_t>{1, 1, 0, 0}));
  // The hand tick at position 3 is dropped when the tap on category position 1 derives the numbers
  // again.
  EXPECT_EQ(afterTapFamily.ticks, (std::vector<int32_t>{1, 1, 0, 0}));
  EXPECT_EQ(mainFlags(), (std::vector<int32_t>{1, 1, 0, 0}));
  EXPECT_EQ(categoryTable.rows[1].selectedMain, 0);
  EXPECT_EQ(categoryTable.rows[2].selectedMain, 1);
}

// The blank category added here becomes row 4, at list position 3. Ticking it sets its own flag
// but ticks no number.
TEST_F(NumberRules, ABlankCategoryTicksNoNumber) {
  addContacts();
  addCategory(u"");
  replySettings.mainMode = 1;
  ListView numbers;
  runRules(ReplyKind::main,
           {fake::tickRow(IDC_CATEGORIES, 3),
            fake::inspect([&] { numbers = listOf(IDC_NUMBERS); }),
            fake::click(IDC_SAVE_AND_BACK)});
  EXPECT_EQ(numbers.ticks, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(mainFlags(), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(categoryTable.rows[4].selectedMain, 1);
  // The saved line is the blank name followed by ';' and CRLF.
  EXPECT_EQ(fileText(kMainFile), ";\r\n");
}

// With no contacts the number list has no rows, both counts are 0, and nothing is written. After a
// repaint, every colour the controls asked for is checked.
TEST_F(NumberRules, EmptyTablesAndColours) {
  replySettings.mainMode = 2;
  std::u16string only, excl;
  // rows starts at 9 so that a 0 shows the inspect really ran.
  size_t rows = 9;
  std::vector<SeenColour> seen;
  runRules(ReplyKind::main,
           {fake::inspect([&] {
              only = controlText(IDC_MODE_ONLY);
              excl = controlText(IDC_MODE_EXCLUDE);
              rows = fake::listRows(fake::dialogItem(fake::activeDialog(),
                                                     IDC_NUMBERS))
                         .size();
            }),
            fake::repaint(), fake::inspect([&] { seen = seenColours(); }),
            fake::click(IDC_SAVE_AND_BACK)});
  EXPECT_EQ(rows, 0u);
  EXPECT_EQ(only, u"Only 0 selected below");
  EXPECT_EQ(excl, u"Any nr excl. 0 selected below");
  EXPECT_EQ(fileText(kMainFile), "(none)");
  // No drawing object is left alive once the screen is done.
  EXPECT_EQ(fake::liveDrawingObjects(), 0u);
  size_t onWhite = 0;
  for (const SeenColour& c : seen) {
    const bool save = c.control == IDC_SAVE_AND_BACK;
    onWhite += save;
    // Save and back gets a white brush with 0xC04000 text, and every other control gets the
    // reverse. Exactly one such control is seen.
    EXPECT_EQ(c.brush, save ? 0xFFFFFFu : 0xC04000u) << c.control;
    EXPECT_EQ(c.text, save ? 0xC04000u : 0xFFFFFFu) << c.control;
    EXPECT_EQ(c.face, u"") << c.control;  // the template's font
  }
  EXPECT_EQ(onWhite, 1u);
}

}  // namespace
