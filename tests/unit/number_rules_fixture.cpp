/*
 * Helpers that read back what the fake platform shows and stores: the main flags of the number
 * rows, one list's ticks, names, colour and enabled state, the check state of radio buttons, and a
 * file's bytes as text. runRules hands the scripted user actions to the fake for the kind's dialog
 * template and then runs the screen. Each NumberRules test starts from freshProgram.
 */
#include "tests/unit/number_rules_fixture.h"

#include "platform/fake/files.h"
#include "resources/resource_ids.h"
#include "screens/number_rules_screen.h"
#include "tests/unit/screen_fixture.h"

// Rows are read from 1 to count; row 0 is never read, so list position p matches row p + 1.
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
    // A row without cells gives an empty name instead of reading past the end of cells.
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
  // The script is set before the screen runs, so the fake can replay it while the dialog is up.
  fake::scriptDialog(kind == ReplyKind::main ? IDD_MAIN_RULES
                                             : IDD_SECOND_RULES,
                     std::move(actions));
  return runNumberRulesScreen(kind, nullptr);
}

std::string fileText(const std::u16string& path) {
  // "(none)" tells a missing file apart from an empty one, which gives "".
  if (!fake::fileExists(path)) return "(none)";
  const std::vector<uint8_t> bytes = fake::fileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void NumberRules::SetUp() { freshProgram(); }
