#include "tests/unit/number_rules_fixture.h"

#include "engine/text.h"
#include "platform/fake/files.h"
#include "resources/resource_ids.h"
#include "screens/number_rules_screen.h"
#include "tests/unit/screen_fixture.h"

void addNumber(const char16_t* first, const char16_t* last,
               const char16_t* number, const char16_t* categories,
               int32_t tick) {
  NumberEntry& e = numberTable.rows[++numberTable.count];
  copyText(e.firstName, first);
  copyText(e.lastName, last);
  copyText(e.number, number);
  copyText(e.categories, categories);
  e.selectedMain = tick;
  e.selectedSecond = tick;
}

void addCategory(const char16_t* name, int32_t tick) {
  CategoryEntry& e = categoryTable.rows[++categoryTable.count];
  copyText(e.name, name);
  e.selectedMain = tick;
  e.selectedSecond = tick;
}

void addContacts() {
  addNumber(u"Ann", u"Lee", u"+4930111", u"Work, Family");
  addNumber(u"Ann", u"Lee", u"+4930222", u"Work, Family");
  addNumber(u"Bob", u"", u"0172333", u"TeamWork");
  addNumber(u"", u"Cruz", u"0172444", u"work");
  addCategory(u"Work");
  addCategory(u"Family");
  addCategory(u"TeamWork");
}

std::vector<int32_t> mainFlags() {
  std::vector<int32_t> flags;
  for (int32_t k = 1; k <= numberTable.count; ++k)
    flags.push_back(numberTable.rows[k].selectedMain);
  return flags;
}

ListView listOf(int listId) {
  const plat::HWND list = fake::dialogItem(fake::activeDialog(), listId);
  ListView view{{}, {}, fake::listTextColour(list), fake::windowEnabled(list)};
  for (const fake::ListRow& row : fake::listRows(list)) {
    view.ticks.push_back(fake::rowTick(row));
    view.names.push_back(row.cells.empty() ? u"" : row.cells[0]);
  }
  return view;
}

std::vector<uintptr_t> radioStates(std::initializer_list<int> ids) {
  std::vector<uintptr_t> states;
  for (int id : ids)
    states.push_back(
        fake::checkState(fake::dialogItem(fake::activeDialog(), id)));
  return states;
}

intptr_t runRules(ReplyKind kind, std::vector<fake::UserAction> actions) {
  fake::scriptDialog(kind == ReplyKind::main ? IDD_MAIN_RULES
                                             : IDD_SECOND_RULES,
                     std::move(actions));
  return runNumberRulesScreen(kind, nullptr);
}

std::string fileText(const std::u16string& path) {
  if (!fake::fileExists(path)) return "(none)";
  const std::vector<uint8_t> bytes = fake::fileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void NumberRules::SetUp() { freshProgram(); }
