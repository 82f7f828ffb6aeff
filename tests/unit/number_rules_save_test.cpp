// What Save and back on a number rules screen stores: the selection file
// while the rule uses the lists, and the mode in any case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/tables.h"
#include "platform/fake/files.h"
#include "platform/fake/ui.h"
#include "resources/resource_ids.h"
#include "store/settings_store.h"
#include "tests/unit/number_rules_fixture.h"
#include "tests/unit/screen_fixture.h"

namespace {

// Mode 2 uses the lists on the second screen. Ticking category position 1 and number position 3
// and then saving writes only the second file, stores the mode under "2 Reply mode" and makes
// runRules return 1.
TEST_F(NumberRules, SaveAndBackWithTheListsInUse) {
  addContacts();
  replySettings.secondMode = 2;
  EXPECT_EQ(runRules(ReplyKind::second,
                     {fake::tickRow(IDC_CATEGORIES, 1),
                      fake::tickRow(IDC_NUMBERS, 3),
                      fake::click(IDC_SAVE_AND_BACK)}),
            1);
  // The expected line holds the ticked category's name and then the numbers, each followed by ';',
  // and ends with CRLF.
  EXPECT_EQ(fileText(kSecondFile), "Family;+4930111;+4930222;0172444;\r\n");
  EXPECT_EQ(fileText(kMainFile), "(none)");
  EXPECT_EQ(storedDword(u"2 Reply mode"), 2);
  EXPECT_FALSE(fake::inputPanelUp());
}

TEST_F(NumberRules, SaveAndBackWithoutTheListsLeavesTheFile) {
  addContacts();
  const std::string old = "Old;1;\r\n";
  fake::setFile(kMainFile, std::vector<uint8_t>(old.begin(), old.end()));
  // Mode 1 uses the lists when the screen opens, but the click on Any moves it to mode 0, which
  // does not. Saving then keeps the old file as it was and stores 0.
  replySettings.mainMode = 1;
  runRules(ReplyKind::main,
           {fake::tickRow(IDC_NUMBERS, 0), fake::click(IDC_MODE_ANY),
            fake::click(IDC_SAVE_AND_BACK)});
  EXPECT_EQ(fileText(kMainFile), old);
  EXPECT_EQ(storedDword(u"Reply mode"), 0);
  // Ticking position 0 set row 1's flag in memory, even though it was not written to the file.
  EXPECT_EQ(mainFlags(), (std::vector<int32_t>{1, 0, 0, 0}));  // in memory

  // The second screen's own first mode, "Any domestic", uses no lists.
  replySettings.secondMode = 3;
  std::vector<uintptr_t> radios;
  ListView numbers;
  runRules(ReplyKind::second,
           {fake::inspect([&] {
              radios = radioStates({1007, 1008, 1006, 1009});
              numbers = listOf(IDC_NUMBERS);
            }),
            fake::click(IDC_SAVE_AND_BACK)});
  EXPECT_EQ(radios, (std::vector<uintptr_t>{0, 0, 1, 0}));
  EXPECT_FALSE(numbers.enabled);
  EXPECT_EQ(numbers.ticks, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(fileText(kSecondFile), "(none)");
  EXPECT_EQ(storedDword(u"2 Reply mode"), 3);
}

// A stored 0 is not one of the second screen's button modes, which are 1 to 4, so no radio is
// checked. The lists are still in use and show row 3's tick at position 2. With no category
// ticked, the saved line holds only that number.
TEST_F(NumberRules, AStoredSecondModeOfZero) {
  addContacts();
  numberTable.rows[3].selectedSecond = 1;
  // The zero is stored and then loaded, so it comes in through loadSettings and is not set in
  // memory directly.
  storeDword(u"2 Reply mode", 0);
  loadSettings();
  ASSERT_EQ(replySettings.secondMode, 0);
  std::vector<uintptr_t> radios;
  ListView numbers;
  std::u16string title, only;
  runRules(ReplyKind::second,
           {fake::inspect([&] {
              radios = radioStates({1007, 1008, 1006, 1009});
              numbers = listOf(IDC_NUMBERS);
              title = controlText(IDC_RULES_TITLE);
              only = controlText(IDC_MODE_ONLY);
            }),
            fake::click(IDC_SAVE_AND_BACK)});
  EXPECT_EQ(radios, (std::vector<uintptr_t>{0, 0, 0, 0}));
  EXPECT_TRUE(numbers.enabled);
  EXPECT_EQ(numbers.ticks, (std::vector<int32_t>{0, 0, 1, 0}));
  EXPECT_EQ(title, u"Send Second Reply to:");
  // This screen's Only text has no "below" in it.
  EXPECT_EQ(only, u"Only 1 selected");
  EXPECT_EQ(fileText(kSecondFile), "0172333;\r\n");
  EXPECT_EQ(storedDword(u"2 Reply mode"), 0);
}

// Empty tables mean the contacts could not be read: the ticks saved
// earlier stay in their file, and the mode is saved all the same.
TEST_F(NumberRules, SaveAndBackWithEmptyTablesKeepsTheFile) {
  // addContacts is not called here, so both tables stay empty. For each kind an old file is set
  // up, and saving does not overwrite it.
  const std::string old = "Work;+4930111;0172444;\r\n";
  for (ReplyKind kind : {ReplyKind::main, ReplyKind::second}) {
    const std::u16string& path =
        kind == ReplyKind::main ? kMainFile : kSecondFile;
    fake::setFile(path, std::vector<uint8_t>(old.begin(), old.end()));
    runRules(kind, {fake::click(kind == ReplyKind::main ? IDC_MODE_ONLY
                                                        : IDC_MODE_EXCLUDE),
                    fake::click(IDC_SAVE_AND_BACK)});
    EXPECT_EQ(fileText(path), old);
  }
  // The clicks still stored their modes: Only gives mode 1 on the main screen and Exclude gives
  // mode 2 on the second.
  EXPECT_EQ(storedDword(u"Reply mode"), 1);
  EXPECT_EQ(storedDword(u"2 Reply mode"), 2);
}

}  // namespace
