/*
 * Runs the second reply screen, opened from the main screen. It edits the second text in
 * replySettings, its reply on rejection and, through the rules screen, its number rules. It loads
 * no settings itself and works on the replySettings already held. Either exit reads the box back,
 * hands the outcome to finishSecondReply and saves before the dialog ends.
 */
#include "screens/second_reply_screen.h"

#include "engine/default_texts.h"
#include "engine/rule_wording.h"
#include "engine/setting_changes.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "platform/dialogs.h"
#include "platform/pocket_shell.h"
#include "screens/dialog_items.h"
#include "screens/number_rules_screen.h"
#include "screens/screen_style.h"
#include "store/settings_store.h"

namespace {

constexpr size_t kLabelUnits = 64;

constexpr ControlStyle kStyles[] = {
    {IDC_ACTIVATE, u"Tahoma", 18, screenPalette.blue, true},
    {IDC_CANCEL, u"Tahoma", 18, screenPalette.blue, true},
};

ScreenObjects objects;

void setRulesLabel(plat::HWND screen) {
  char16_t text[kLabelUnits];
  secondRulesLabelText(text, kLabelUnits);
  setItemText(screen, IDC_RULES_TEXT, text);
}

void setUp(plat::HWND screen) {
  createScreenObjects(objects, kStyles, sizeof kStyles / sizeof kStyles[0]);
  fillEmptyText(replySettings.secondText, kDefaultSecondText);
  setItemText(screen, IDC_MESSAGE, replySettings.secondText);
  setItemCheck(screen, IDC_ON_CANCEL, replySettings.secondReplyOnCancel != 0);
  setItemText(screen, IDC_MESSAGE_LABEL, u"Second Reply message text:");
  char16_t rings[kLabelUnits];
  secondRingsLabelText(rings, kLabelUnits);
  setItemText(screen, IDC_RINGS_TEXT, rings);
  setRulesLabel(screen);
  initScreen(screen);
}

void openRules(plat::HWND screen) {
  plat::SHSipPreference(screen, plat::SIP_DOWN);
  // Blocks until the rules screen ends; the rules label is then rewritten and the screen refitted.
  runNumberRulesScreen(ReplyKind::second, screen);
  setRulesLabel(screen);
  refitScreen(screen);
  plat::SetFocus(dialogItem(screen, IDC_ACTIVATE));
}

// Both exits keep the text and the box; they differ in whether the second
// message's rules stay on.
void finish(plat::HWND screen, int32_t button) {
  readMessageBox(screen, IDC_MESSAGE, replySettings.secondText);
  // true only when the screen is left with ACTIVATE. The rejection box is read here rather than on
  // each click.
  finishSecondReply(button == IDC_ACTIVATE,
                    isItemChecked(screen, IDC_ON_CANCEL));
  saveSettings();
  plat::SHSipPreference(screen, plat::SIP_DOWN);
  deleteScreenObjects(objects);
  // The button id ends the dialog and is what runScreen returns to the main screen.
  plat::EndDialog(screen, button);
}

bool command(plat::HWND screen, int32_t control, uint16_t notification) {
  switch (control) {
    case IDC_MESSAGE:
      handleMessageBox(screen, notification, IDC_MESSAGE,
                       replySettings.secondText);
      return true;
    case IDC_SET_RULES:
      openRules(screen);
      return true;
    case IDC_ACTIVATE:
    case IDC_CANCEL:
      finish(screen, control);
      return true;
    default:
      return false;
  }
}

}  // namespace

// The procedure the main screen passes to runScreen for this template.
intptr_t secondReplyScreenProc(plat::HWND screen, uint32_t message,
                               plat::WPARAM wParam, plat::LPARAM lParam) {
  return screenDialogProc(objects, setUp, command, screen, message, wParam,
                          lParam);
}
