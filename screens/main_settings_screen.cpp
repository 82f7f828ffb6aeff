/*
 * Runs the first settings screen: the main reply's text, its rings, its reply on rejection and a
 * startup shortcut, plus buttons that open the number rules and second reply screens over it.
 * screenDialogProc sends WM_INITDIALOG to setUp, WM_COMMAND to command, and everything else to the
 * shared colour and input-panel answers; all three use the one file-level objects record. setUp
 * loads the settings into replySettings before anything is shown. finish reads the text box back,
 * saves, frees the drawing objects and then ends the dialog. After a child screen closes, the
 * labels it may have changed are rewritten and the screen is refitted.
 */
#include "screens/main_settings_screen.h"

#include "engine/default_texts.h"
#include "engine/label_text.h"
#include "engine/rule_wording.h"
#include "engine/setting_changes.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/pocket_shell.h"
#include "screens/dialog_items.h"
#include "screens/number_rules_screen.h"
#include "screens/screen_style.h"
#include "screens/second_reply_screen.h"
#include "store/contact_import.h"
#include "store/settings_store.h"

namespace {

constexpr char16_t kTitle[] = u"Vantorel";
constexpr char16_t kAbout[] = u"Answers missed calls by SMS\nversion 1.0";
constexpr char16_t kShortcutName[] = u"\\xQRL.lnk";
constexpr size_t kPathUnits = plat::MAX_PATH;
// Room for a folder path of up to kPathUnits units, the nine units of kShortcutName, and a
// terminator.
constexpr size_t kShortcutUnits = kPathUnits + 9 + 1;
constexpr size_t kLabelUnits = 64;

constexpr ControlStyle kStyles[] = {
    {IDC_ACTIVATE, u"Tahoma", 18, screenPalette.blue, true},
    {IDC_QUIT, u"Tahoma", 18, screenPalette.red, true},
    {IDC_TITLE, u"Courier New", 22, screenPalette.white, false},
    {IDC_ABOUT, u"Tahoma", 11, screenPalette.white, false},
};

// Made in setUp and freed in finish, and used by every message of the one open main screen in
// between.
ScreenObjects objects;

void setRingsLabel(plat::HWND screen) {
  char16_t rings[kLabelUnits];
  ringsLabelText(rings, kLabelUnits);
  setItemText(screen, IDC_RINGS_TEXT, rings);
}

void setSecondLabels(plat::HWND screen) {
  setItemText(screen, IDC_SECOND_REPLY, secondReplyButtonText());
  setItemText(screen, IDC_MESSAGE_LABEL, mainMessageLabelText());
  setRingsLabel(screen);
}

void setRulesLabel(plat::HWND screen, bool afterRulesScreen) {
  char16_t text[kLabelUnits];
  rulesLabelText(afterRulesScreen, text, kLabelUnits);
  setItemText(screen, IDC_RULES_TEXT, text);
}

// The shortcut's path in the startup folder; false when the folder is not
// known, so nothing is looked for, made or deleted elsewhere.
bool shortcutPath(plat::HWND screen, char16_t (&path)[kShortcutUnits]) {
  char16_t folder[kPathUnits + 1] = {};
  if (plat::SHGetSpecialFolderPath(screen, folder, plat::CSIDL_STARTUP, 0) ==
      0)
    return false;
  // The buffer is one unit longer than the size the call is given, and that unit is forced to 0 so
  // the folder text always ends inside the array.
  folder[kPathUnits] = 0;
  // The path starts empty, so the two appends build the folder followed directly by kShortcutName.
  path[0] = 0;
  appendText(path, kShortcutUnits, folder);
  appendText(path, kShortcutUnits, kShortcutName);
  return true;
}

void showShortcutState(plat::HWND screen) {
  char16_t path[kShortcutUnits];
  // The box is cleared first, so an unknown startup folder and a missing file both leave it
  // unticked.
  setItemCheck(screen, IDC_SELF_ACTIVATE, false);
  if (!shortcutPath(screen, path)) return;
  plat::WIN32_FIND_DATAW found;
  plat::HANDLE search = plat::FindFirstFileW(path, &found);
  // Any file found at that path ticks the box. The search handle is closed at once because only
  // the file's presence is wanted.
  if (search != nullptr && search != plat::INVALID_HANDLE_VALUE) {
    setItemCheck(screen, IDC_SELF_ACTIVATE, true);
    plat::FindClose(search);
  }
}

void toggleShortcut(plat::HWND screen) {
  char16_t path[kShortcutUnits];
  if (!shortcutPath(screen, path)) return;
  // Any old shortcut is removed first. The box has already changed state when this runs, so a
  // ticked box gets a fresh shortcut to the running program and a cleared box gets none.
  plat::DeleteFileW(path);
  if (!isItemChecked(screen, IDC_SELF_ACTIVATE)) return;
  char16_t program[kPathUnits + 1] = {};
  // A null module asks for the running program's own path. The last unit is then forced to 0.
  plat::GetModuleFileNameW(nullptr, program, kPathUnits);
  program[kPathUnits] = 0;
  plat::SHCreateShortcut(path, program);
}

void setUp(plat::HWND screen) {
  createScreenObjects(objects, kStyles, sizeof kStyles / sizeof kStyles[0]);
  loadSettings();
  fillEmptyText(replySettings.mainText, kDefaultMainText);
  setItemText(screen, IDC_MESSAGE, replySettings.mainText);
  importContacts(screen);
  showShortcutState(screen);
  setItemCheck(screen, IDC_ON_CANCEL, replySettings.replyOnCancel != 0);
  setSecondLabels(screen);
  setRulesLabel(screen, false);
  // Only display class 0 shows the title and the about text. The wide and short classes hide both
  // controls.
  if (orientation == 0) {
    setItemText(screen, IDC_TITLE, kTitle);
    setItemText(screen, IDC_ABOUT, kAbout);
  } else {
    plat::ShowWindow(dialogItem(screen, IDC_TITLE), plat::SW_HIDE);
    plat::ShowWindow(dialogItem(screen, IDC_ABOUT), plat::SW_HIDE);
  }
  // Runs last, so the fit and the input-panel state apply to the filled screen.
  initScreen(screen);
}

void finish(plat::HWND screen, int32_t activated, int32_t button) {
  // 1 when the screen is left with ACTIVATE, 0 when it is left with Quit.
  replySettings.activated = activated;
  // The box is read again so that the saved text matches what it shows, even if no EN_KILLFOCUS
  // stored it.
  readMessageBox(screen, IDC_MESSAGE, replySettings.mainText);
  saveSettings();
  plat::SHSipPreference(screen, plat::SIP_DOWN);
  deleteScreenObjects(objects);
  // The drawing objects are freed before the dialog ends. The button id becomes the value that
  // running this screen returns.
  plat::EndDialog(screen, button);
}

void openRules(plat::HWND screen) {
  plat::SHSipPreference(screen, plat::SIP_DOWN);
  runNumberRulesScreen(ReplyKind::main, screen);
  // true here, because the rules screen has just been shown.
  setRulesLabel(screen, true);
  // Refitted because the modal child covered the display. Focus then goes to ACTIVATE.
  refitScreen(screen);
  plat::SetFocus(dialogItem(screen, IDC_ACTIVATE));
}

// The second reply screen may switch the second message on or off and
// clear the reply on rejection.
void openSecondReply(plat::HWND screen) {
  plat::SHSipPreference(screen, plat::SIP_DOWN);
  runScreen(IDD_SECOND_REPLY, screen, secondReplyScreenProc);
  refitScreen(screen);
  setSecondLabels(screen);
  // The box is set from replySettings again, so it reflects whatever the second reply screen left
  // there.
  setItemCheck(screen, IDC_ON_CANCEL, replySettings.replyOnCancel != 0);
  plat::SetFocus(dialogItem(screen, IDC_ACTIVATE));
}

// Returns true for each control it handles, which screenDialogProc turns into 1. Any other control
// gives false, so the message is reported as not handled.
bool command(plat::HWND screen, int32_t control, uint16_t notification) {
  switch (control) {
    case IDC_ACTIVATE:
      finish(screen, 1, IDC_ACTIVATE);
      return true;
    case IDC_QUIT:
      finish(screen, 0, IDC_QUIT);
      return true;
    case IDC_SET_RULES:
      openRules(screen);
      return true;
    case IDC_SECOND_REPLY:
      openSecondReply(screen);
      return true;
    case IDC_SELF_ACTIVATE:
      toggleShortcut(screen);
      return true;
    case IDC_MESSAGE:
      handleMessageBox(screen, notification, IDC_MESSAGE,
                       replySettings.mainText);
      return true;
    case IDC_ON_CANCEL:
      // The new box state is passed on as soon as it is clicked, not at finish.
      setReplyOnCancel(isItemChecked(screen, IDC_ON_CANCEL));
      return true;
    case IDC_RINGS_MORE:
    case IDC_RINGS_LESS:
      plat::SHSipPreference(screen, plat::SIP_DOWN);
      // Both buttons share one path: true steps up for IDC_RINGS_MORE, false steps down for
      // IDC_RINGS_LESS. The label is then rewritten from the new value.
      stepRings(control == IDC_RINGS_MORE);
      setRingsLabel(screen);
      return true;
    default:
      return false;
  }
}

}  // namespace

// The dialog procedure the main screen's template runs with.
intptr_t mainSettingsScreenProc(plat::HWND screen, uint32_t message,
                                plat::WPARAM wParam, plat::LPARAM lParam) {
  return screenDialogProc(objects, setUp, command, screen, message, wParam,
                          lParam);
}
