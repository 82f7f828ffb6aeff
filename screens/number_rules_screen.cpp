/*
 * Runs the number rules screen for either reply. One of two NumberRulesScreen records drives it,
 * giving the template, the mode field, the per-row flag fields and the mode buttons. setUp checks
 * the mode button that matches replySettings, fills the numbers and categories lists from the
 * shared tables, and greys both lists when listsInUse is false. A click on a box arrives as
 * LVN_ITEMCHANGED; forwardNotification selects that row and sends the screen WM_NUMBERTICKED or
 * WM_CATEGORYTICKED, whose handlers copy the first selected row's tick into the table. Rows the
 * screen changes itself are fenced by updatingLists, and Save and back writes the rules before
 * ending the dialog.
 */
#include "screens/number_rules_screen.h"

#include "engine/rule_wording.h"
#include "engine/text.h"
#include "engine/tick_rules.h"
#include "platform/list_view.h"
#include "platform/pocket_shell.h"
#include "screens/dialog_items.h"
#include "screens/screen_style.h"
#include "store/number_rules_save.h"

namespace {

// Text colours for a list that takes part in the rule and for a greyed list.
constexpr plat::COLORREF kListInUse = 0x000000;
constexpr plat::COLORREF kListGrey = 0x808080;
constexpr size_t kCaptionUnits = 64;

constexpr ControlStyle kStyles[] = {
    {IDC_SAVE_AND_BACK, nullptr, 0, screenPalette.blue, true},
};

// Index 0 serves the main reply and index 1 the second, the same order used by stateOf and
// numberRulesScreen. Each button pairs a control with the mode value it stores. For example,
// IDC_MODE_EXCLUDE stores 2 on both screens, mode 0 is offered only on the main screen, and modes
// 3 and 4 only on the second.
const NumberRulesScreen kScreens[] = {
    {ReplyKind::main,
     IDD_MAIN_RULES,
     &ReplySettings::mainMode,
     &NumberEntry::selectedMain,
     &CategoryEntry::selectedMain,
     {{IDC_MODE_ANY, 0}, {IDC_MODE_ONLY, 1}, {IDC_MODE_EXCLUDE, 2}},
     3,
     mainRulesScreenProc},
    {ReplyKind::second,
     IDD_SECOND_RULES,
     &ReplySettings::secondMode,
     &NumberEntry::selectedSecond,
     &CategoryEntry::selectedSecond,
     {{IDC_MODE_ONLY, 1},
      {IDC_MODE_EXCLUDE, 2},
      {IDC_MODE_DOMESTIC, 3},
      {IDC_MODE_FOREIGN, 4}},
     4,
     secondRulesScreenProc},
};

// What one open screen keeps besides the shared records.
struct ScreenState {
  ScreenObjects objects;
  // Set while the screen changes rows itself: the lists report those
  // changes too, and they must not reach the handlers.
  bool updatingLists;
};
// One entry per reply kind, so the two screens keep separate drawing objects and separate updating
// flags.
ScreenState states[2];

ScreenState& stateOf(ReplyKind kind) {
  return states[kind == ReplyKind::main ? 0 : 1];
}

// The table's count, capped at kMaxNumberRows, so rows past the cap are never shown and never
// written from a list.
int32_t numberRows() {
  return numberTable.count < kMaxNumberRows ? numberTable.count
                                            : kMaxNumberRows;
}

int32_t categoryRows() {
  return categoryTable.count < kMaxCategoryRows ? categoryTable.count
                                                : kMaxCategoryRows;
}

// The record's address travels as lParam, which needs a non-const pointer, hence the const_cast.
plat::LRESULT sendList(plat::HWND list, uint32_t message, plat::WPARAM wParam,
                       const void* record) {
  return plat::SendMessageW(
      list, message, wParam,
      reinterpret_cast<plat::LPARAM>(const_cast<void*>(record)));
}

int32_t rowCount(plat::HWND list) {
  return static_cast<int32_t>(
      plat::SendMessageW(list, plat::LVM_GETITEMCOUNT, 0, 0));
}

void setRowState(plat::HWND list, int32_t row, uint32_t state, uint32_t mask) {
  plat::LVITEMW item{};
  item.state = state;
  item.stateMask = mask;
  sendList(list, plat::LVM_SETITEMSTATE, static_cast<plat::WPARAM>(row), &item);
}

// With check boxes on, state image 1 is an empty box and 2 a ticked one. Any non-zero flag shows
// as ticked.
void setTick(plat::HWND list, int32_t row, int32_t flag) {
  setRowState(list, row, plat::indexToStateImageMask(flag != 0 ? 2 : 1),
              plat::LVIS_STATEIMAGEMASK);
}

// A ticked box is state image 2; every other image reads as unticked, so a
// row the list shows without a box never gives a flag other than 0 or 1.
int32_t readTick(plat::HWND list, int32_t row) {
  const plat::LRESULT state = plat::SendMessageW(list, plat::LVM_GETITEMSTATE,
                                                 static_cast<plat::WPARAM>(row),
                                                 plat::LVIS_STATEIMAGEMASK);
  return (static_cast<uint32_t>(state) & plat::LVIS_STATEIMAGEMASK) ==
                 plat::indexToStateImageMask(2)
             ? 1
             : 0;
}

// A start of -1 searches from before the first row, so this returns the lowest selected row, or -1
// when no row is selected.
int32_t firstSelectedRow(plat::HWND list) {
  return static_cast<int32_t>(plat::SendMessageW(list, plat::LVM_GETNEXTITEM,
                                                 static_cast<plat::WPARAM>(-1),
                                                 plat::LVNI_SELECTED));
}

void addColumn(plat::HWND list, int32_t index, const char16_t* title,
               int32_t width) {
  // The title is copied because pszText takes a non-const pointer.
  char16_t text[16];
  copyText(text, title);
  plat::LVCOLUMNW column{};
  column.mask =
      plat::LVCF_FMT | plat::LVCF_WIDTH | plat::LVCF_TEXT | plat::LVCF_SUBITEM;
  column.fmt = plat::LVCFMT_LEFT;
  column.cx = width;
  column.pszText = text;
  column.iSubItem = index;
  sendList(list, plat::LVM_INSERTCOLUMNW, static_cast<plat::WPARAM>(index),
           &column);
}

void setCellText(plat::HWND list, int32_t row, int32_t subItem,
                 const char16_t* text, size_t units) {
  char16_t copy[kDisplayNameUnits];
  // At most `units` characters are taken into a buffer of kDisplayNameUnits.
  copyText(copy, kDisplayNameUnits, text, units);
  plat::LVITEMW item{};
  item.iSubItem = subItem;
  item.pszText = copy;
  sendList(list, plat::LVM_SETITEMTEXTW, static_cast<plat::WPARAM>(row), &item);
}

// Appends a row; its position is the row count before it.
int32_t appendRow(plat::HWND list, const char16_t* text, size_t units) {
  char16_t copy[kDisplayNameUnits];
  copyText(copy, kDisplayNameUnits, text, units);
  plat::LVITEMW item{};
  item.mask = plat::LVIF_TEXT | plat::LVIF_STATE;
  // The insert index is the current row count, so the row lands at the end. The list returns the
  // new row's index, or -1 when the insert fails.
  item.iItem = rowCount(list);
  item.pszText = copy;
  return static_cast<int32_t>(sendList(list, plat::LVM_INSERTITEMW, 0, &item));
}

void prepareList(plat::HWND list) {
  // A zero mask lets these two styles replace the whole extended style. The check boxes give each
  // row the state images that setTick and readTick use.
  plat::SendMessageW(list, plat::LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                     plat::LVS_EX_CHECKBOXES | plat::LVS_EX_FULLROWSELECT);
}

// The list does not repaint for a new text colour, so rows it does not
// redraw for another reason would keep the old one.
void showListUse(plat::HWND list, bool inUse) {
  // Grey text and a disabled window mark lists the current mode ignores. The invalidate then
  // redraws every row in the new colour.
  plat::SendMessageW(list, plat::LVM_SETTEXTCOLOR, 0,
                     static_cast<plat::LPARAM>(inUse ? kListInUse : kListGrey));
  plat::EnableWindow(list, inUse ? 1 : 0);
  plat::InvalidateRect(list, nullptr, 1);
}

int32_t numberFlag(const NumberRulesScreen& s, int32_t tableRow) {
  // Reads this reply's flag through the member pointer. tableRow counts from 1, one above the list
  // row.
  return numberTable.rows[tableRow].*s.numberFlag;
}

int32_t categoryFlag(const NumberRulesScreen& s, int32_t tableRow) {
  return categoryTable.rows[tableRow].*s.categoryFlag;
}

// Shows the flags of one list, or every box unticked while the lists take
// no part in the rule; the flags are only read.
void refreshTicks(const NumberRulesScreen& s, plat::HWND screen,
                  int32_t listId) {
  const plat::HWND list = dialogItem(screen, listId);
  const bool inUse = listsInUse(s.kind);
  const bool numbers = listId == IDC_NUMBERS;
  const int32_t tableRows = numbers ? numberRows() : categoryRows();
  ScreenState& state = stateOf(s.kind);
  // Set around the loop because each setTick raises LVN_ITEMCHANGED.
  state.updatingLists = true;
  for (int32_t r = 0; r < rowCount(list) && r < tableRows; ++r) {
    // List row r shows table row r + 1; for example, list row 0 holds rows[1].
    const int32_t flag =
        numbers ? numberFlag(s, r + 1) : categoryFlag(s, r + 1);
    setTick(list, r, inUse ? flag : 0);
  }
  state.updatingLists = false;
}

void refreshRuleLabels(const NumberRulesScreen& s, plat::HWND screen) {
  char16_t caption[kCaptionUnits];
  for (size_t i = 0; i < s.buttonCount; ++i) {
    // Each mode button's caption comes from modeCaption for this reply kind and that button's
    // mode.
    modeCaption(s.kind, s.buttons[i].mode, caption, kCaptionUnits);
    setItemText(screen, s.buttons[i].id, caption);
  }
}

void showListsUse(const NumberRulesScreen& s, plat::HWND screen) {
  const bool inUse = listsInUse(s.kind);
  showListUse(dialogItem(screen, IDC_NUMBERS), inUse);
  showListUse(dialogItem(screen, IDC_CATEGORIES), inUse);
}

void fillNumbers(const NumberRulesScreen& s, plat::HWND screen, bool inUse) {
  const plat::HWND list = dialogItem(screen, IDC_NUMBERS);
  prepareList(list);
  addColumn(list, 0, u"Name", 115);
  addColumn(list, 1, u"Number", 80);
  // Table rows run from 1 to numberRows, while list rows start at 0.
  for (int32_t k = 1; k <= numberRows(); ++k) {
    const NumberEntry& entry = numberTable.rows[k];
    char16_t name[kDisplayNameUnits];
    displayName(entry, name);
    const int32_t row = appendRow(list, name, kDisplayNameUnits - 1);
    // When an insert fails, that entry gets no number cell and no tick.
    if (row < 0) continue;
    // sizeof / 2 - 1 is the number field's char16_t count without its terminator; for example, a
    // 20-byte field gives 9 units.
    setCellText(list, row, 1, entry.number, sizeof entry.number / 2 - 1);
    setTick(list, row, inUse ? numberFlag(s, k) : 0);
  }
}

void fillCategories(const NumberRulesScreen& s, plat::HWND screen, bool inUse) {
  const plat::HWND list = dialogItem(screen, IDC_CATEGORIES);
  prepareList(list);
  // One column as wide as the numbers list's two columns together (115 + 80 = 195).
  addColumn(list, 0, u"Name", 195);
  for (int32_t k = 1; k <= categoryRows(); ++k) {
    const CategoryEntry& entry = categoryTable.rows[k];
    const int32_t row = appendRow(list, entry.name, sizeof entry.name / 2 - 1);
    if (row >= 0) setTick(list, row, inUse ? categoryFlag(s, k) : 0);
  }
}

void setUp(const NumberRulesScreen& s, plat::HWND screen) {
  ScreenState& state = stateOf(s.kind);
  createScreenObjects(state.objects, kStyles,
                      sizeof kStyles / sizeof kStyles[0]);
  setItemText(screen, IDC_RULES_TITLE, rulesTitle(s.kind));
  // The radio button whose mode equals the stored mode is checked, and every other one is cleared.
  for (size_t i = 0; i < s.buttonCount; ++i)
    setItemCheck(screen, s.buttons[i].id,
                 replySettings.*s.mode == s.buttons[i].mode);
  const bool inUse = listsInUse(s.kind);
  // Covers both fills, because each inserted row and each tick raises a change notification.
  state.updatingLists = true;
  fillNumbers(s, screen, inUse);
  showListUse(dialogItem(screen, IDC_NUMBERS), inUse);
  fillCategories(s, screen, inUse);
  showListUse(dialogItem(screen, IDC_CATEGORIES), inUse);
  state.updatingLists = false;
  refreshRuleLabels(s, screen);
  initScreen(screen);
}

void changeMode(const NumberRulesScreen& s, plat::HWND screen) {
  // The first checked button, in buttons order, sets the mode. When none is checked, the mode
  // stays as it was.
  for (size_t i = 0; i < s.buttonCount; ++i) {
    if (isItemChecked(screen, s.buttons[i].id)) {
      replySettings.*s.mode = s.buttons[i].mode;
      break;
    }
  }
  // Ticks are redrawn because the new mode may put the lists in or out of use, which switches
  // between all boxes clear and the stored flags.
  refreshTicks(s, screen, IDC_NUMBERS);
  refreshTicks(s, screen, IDC_CATEGORIES);
  refreshRuleLabels(s, screen);
  showListsUse(s, screen);
}

void numberTicked(const NumberRulesScreen& s, plat::HWND screen) {
  const plat::HWND list = dialogItem(screen, IDC_NUMBERS);
  // This depends on selectOnly having made the clicked row the one selected row. The check against
  // numberRows keeps r + 1 within the rows the list shows.
  const int32_t r = firstSelectedRow(list);
  if (r < 0 || r >= numberRows()) return;
  numberTable.rows[r + 1].*s.numberFlag = readTick(list, r);
  refreshRuleLabels(s, screen);
}

void categoryTicked(const NumberRulesScreen& s, plat::HWND screen) {
  const plat::HWND list = dialogItem(screen, IDC_CATEGORIES);
  const int32_t r = firstSelectedRow(list);
  if (r < 0 || r >= categoryRows()) return;
  categoryTable.rows[r + 1].*s.categoryFlag = readTick(list, r);
  // A category change recomputes the number flags, so the numbers list is redrawn from them.
  deriveNumberTicks(s.kind);
  refreshTicks(s, screen, IDC_NUMBERS);
  refreshRuleLabels(s, screen);
}

// The list views change a box without selecting its row, and the handlers
// take the first selected row; so a row whose box the user changed becomes
// the one selected row before its handler runs.
void selectOnly(ScreenState& state, plat::HWND list, int32_t row) {
  state.updatingLists = true;
  // Row -1 applies the state to every row, which clears all selection and focus before the clicked
  // row gets both.
  setRowState(list, -1, 0, plat::LVIS_SELECTED | plat::LVIS_FOCUSED);
  setRowState(list, row, plat::LVIS_SELECTED | plat::LVIS_FOCUSED,
              plat::LVIS_SELECTED | plat::LVIS_FOCUSED);
  state.updatingLists = false;
}

void forwardNotification(const NumberRulesScreen& s, plat::HWND screen,
                         int32_t listId, plat::LPARAM lParam) {
  const auto* header = reinterpret_cast<const plat::NMHDR*>(lParam);
  // Only row changes are acted on; a null header and every other notification are ignored.
  if (header == nullptr || header->code != plat::LVN_ITEMCHANGED) return;
  ScreenState& state = stateOf(s.kind);
  if (state.updatingLists) return;
  const auto* change = reinterpret_cast<const plat::NMLISTVIEW*>(lParam);
  // A box change is a state change whose state-image bits differ between the old and new state. A
  // change of selection alone skips selectOnly but still reaches the handler below, which rereads
  // the selected row's box.
  const bool boxChanged = (change->uChanged & plat::LVIF_STATE) != 0 &&
                          ((change->uNewState ^ change->uOldState) &
                           plat::LVIS_STATEIMAGEMASK) != 0;
  if (boxChanged && change->iItem >= 0)
    selectOnly(state, dialogItem(screen, listId), change->iItem);
  // Sent to the screen itself and handled before this returns, so the handler always runs after
  // selectOnly.
  plat::SendMessageW(
      screen, listId == IDC_NUMBERS ? WM_NUMBERTICKED : WM_CATEGORYTICKED, 0,
      lParam);
}

void saveAndBack(const NumberRulesScreen& s, plat::HWND screen) {
  // Stores this kind's rules before the dialog ends.
  saveNumberRules(s.kind);
  plat::SHSipPreference(screen, plat::SIP_DOWN);
  deleteScreenObjects(stateOf(s.kind).objects);
  // IDOK becomes the value that runNumberRulesScreen returns.
  plat::EndDialog(screen, plat::IDOK);
}

bool isModeButton(const NumberRulesScreen& s, int32_t id) {
  for (size_t i = 0; i < s.buttonCount; ++i)
    if (s.buttons[i].id == id) return true;
  return false;
}

intptr_t screenProc(const NumberRulesScreen& s, plat::HWND screen,
                    uint32_t message, plat::WPARAM wParam,
                    plat::LPARAM lParam) {
  // The low word of wParam is the control id for both WM_COMMAND and WM_NOTIFY.
  const int32_t control = static_cast<int32_t>(wParam & 0xFFFF);
  switch (message) {
    case plat::WM_INITDIALOG:
      setUp(s, screen);
      return 1;
    case plat::WM_COMMAND:
      if (isModeButton(s, control)) {
        changeMode(s, screen);
        return 1;
      }
      if (control == IDC_SAVE_AND_BACK) {
        saveAndBack(s, screen);
        return 1;
      }
      return 0;
    case plat::WM_NOTIFY:
      if (control != IDC_NUMBERS && control != IDC_CATEGORIES) return 0;
      forwardNotification(s, screen, control, lParam);
      return 0;
    case WM_NUMBERTICKED:
      numberTicked(s, screen);
      return 0;
    case WM_CATEGORYTICKED:
      categoryTicked(s, screen);
      return 0;
    default:
      // Colour messages and taps are answered with this kind's drawing objects.
      return answerScreenMessage(stateOf(s.kind).objects, screen, message,
                                 wParam, lParam);
  }
}

}  // namespace

const NumberRulesScreen& numberRulesScreen(ReplyKind kind) {
  return kScreens[kind == ReplyKind::main ? 0 : 1];
}

intptr_t runNumberRulesScreen(ReplyKind kind, plat::HWND owner) {
  const NumberRulesScreen& s = numberRulesScreen(kind);
  // Blocks until Save and back ends the screen.
  return runScreen(s.templateId, owner, s.proc);
}

// Each entry point binds one record, so the procedure a template runs with also fixes its reply
// kind.
intptr_t mainRulesScreenProc(plat::HWND screen, uint32_t message,
                             plat::WPARAM wParam, plat::LPARAM lParam) {
  return screenProc(kScreens[0], screen, message, wParam, lParam);
}

intptr_t secondRulesScreenProc(plat::HWND screen, uint32_t message,
                               plat::WPARAM wParam, plat::LPARAM lParam) {
  return screenProc(kScreens[1], screen, message, wParam, lParam);
}
