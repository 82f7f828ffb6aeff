// Contacts in the tables and a scripted run of a number rules screen, for
// the tests of the screens, of what their Save and back stores, and of the
// tick rules.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/tables.h"
#include "tests/shared/contact_rows.h"
#include "platform/fake/ui.h"
#include "platform/gdi.h"

inline const std::u16string kMainFile = u"\\Windows\\cdbase.txt";
inline const std::u16string kSecondFile = u"\\Windows\\cdbase2.txt";

// selectedMain of every number row, in order.
std::vector<int32_t> mainFlags();

// What one list of the active screen shows.
struct ListView {
  std::vector<int32_t> ticks;
  std::vector<std::u16string> names;
  plat::COLORREF colour;
  bool enabled;
};
ListView listOf(int listId);

// The check state of each radio button of the active screen.
std::vector<uintptr_t> radioStates(std::initializer_list<int> ids);

// Runs the kind's screen with the user's actions; its result.
intptr_t runRules(ReplyKind kind, std::vector<fake::UserAction> actions);

// The file's bytes as text; "(none)" when there is no file.
std::string fileText(const std::u16string& path);

class NumberRules : public ::testing::Test {
 protected:
  void SetUp() override;
};
