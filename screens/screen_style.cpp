/*
 * Holds what every settings screen shares: the module handle, the display class, the drawing
 * objects a screen owns, and the common dialog procedure. A screen calls createScreenObjects
 * during set-up, ends set-up with initScreen, and answers colour messages through answerColour
 * with those objects. It calls deleteScreenObjects before EndDialog. runScreen loads a template
 * from appInstance and runs it modally, and refitScreen restores full screen at the size
 * screenSize gives for orientation.
 */
#include "screens/screen_style.h"

#include "engine/setting_limits.h"
#include "engine/text.h"
#include "platform/pocket_shell.h"
#include "platform/window.h"

plat::HINSTANCE appInstance = nullptr;
int32_t orientation = 0;

namespace {

// While a screen is full screen, the taskbar, the input-panel button and the start icon stay
// hidden.
constexpr uint32_t kFullScreenFlags = plat::SHFS_HIDETASKBAR |
                                      plat::SHFS_HIDESIPBUTTON |
                                      plat::SHFS_HIDESTARTICON;
// GetWindowTextW's limit: the characters and the terminator.
constexpr int32_t kMessageBoxLimit = kMessageTextUnits + 1;

}  // namespace

// Worked: class 0 gives 240x320, class 1 gives 320x240, and class 2 gives 240x240.
void screenSize(int32_t orientationClass, int32_t* width, int32_t* height) {
  *width = orientationClass == 1 ? 320 : 240;
  *height = orientationClass == 0 ? 320 : 240;
}

// Width is tested first. For example, 320x240 gives 1, 240x240 gives 2, 240x320 gives 0, and
// 320x200 is still 1.
int32_t orientationOf(int32_t screenWidth, int32_t screenHeight) {
  if (screenWidth > 240) return 1;
  if (screenHeight < 320) return 2;
  return 0;
}

plat::HFONT makeFont(const char16_t* face, int32_t height, bool bold,
                     int32_t style, bool clearType) {
  plat::LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = bold ? plat::FW_BOLD : plat::FW_NORMAL;
  // Style 1 underlines and style 2 strikes out; any other value does neither. A quality of 0 means
  // the default quality.
  font.lfUnderline = style == 1 ? 1 : 0;
  font.lfStrikeOut = style == 2 ? 1 : 0;
  font.lfCharSet = plat::DEFAULT_CHARSET;
  font.lfQuality = clearType ? plat::CLEARTYPE_QUALITY : 0;
  copyText(font.lfFaceName, face);
  return plat::CreateFontIndirectW(&font);
}

intptr_t runScreen(uint16_t templateId, plat::HWND owner, plat::DLGPROC proc) {
  // The template is taken from appInstance's dialog resources. The procedure gets 0 as its init
  // parameter, and the return value is whatever EndDialog was given.
  plat::HRSRC found = plat::FindResourceW(
      appInstance, plat::makeIntResource(templateId), plat::RT_DIALOG());
  plat::HGLOBAL loaded = plat::LoadResource(appInstance, found);
  return plat::DialogBoxIndirectParamW(appInstance, loaded, owner, proc, 0);
}

void initScreen(plat::HWND screen) {
  // The shell prepares the dialog with the input panel down.
  plat::SHINITDLGINFO info{plat::SHIDIM_FLAGS, screen, plat::SHIDIF_SIPDOWN};
  plat::SHInitDialog(&info);
  refitScreen(screen);
}

void refitScreen(plat::HWND screen) {
  plat::SHDoneButton(screen, plat::SHDB_HIDE);
  plat::SetForegroundWindow(screen);
  plat::SHFullScreen(screen, kFullScreenFlags);
  int32_t width = 0;
  int32_t height = 0;
  screenSize(orientation, &width, &height);
  // Placed at the top-left at the class's size. The final 0 skips an immediate repaint.
  plat::MoveWindow(screen, 0, 0, width, height, 0);
}

void createScreenObjects(ScreenObjects& objects, const ControlStyle* rows,
                         size_t rowCount) {
  // Starts from an empty record, so unused font slots and the white brush stay null. Rows past
  // kMaxStyledControls are ignored.
  objects = ScreenObjects{};
  objects.rows = rows;
  objects.rowCount = rowCount < kMaxStyledControls ? rowCount
                                                   : kMaxStyledControls;
  objects.blueBrush = plat::CreateSolidBrush(screenPalette.blue);
  for (size_t i = 0; i < objects.rowCount; ++i) {
    // One white brush serves every row that stands on white, and none is made when no row needs
    // it.
    if (rows[i].onWhite && objects.whiteBrush == nullptr)
      objects.whiteBrush = plat::CreateSolidBrush(screenPalette.white);
    // Fonts are bold and stored at the same index as their row. A row without a face keeps the
    // template's font.
    if (rows[i].face != nullptr)
      objects.fonts[i] = makeFont(rows[i].face, rows[i].height, true, 0, false);
  }
}

void deleteScreenObjects(ScreenObjects& objects) {
  if (objects.blueBrush != nullptr) plat::DeleteObject(objects.blueBrush);
  if (objects.whiteBrush != nullptr) plat::DeleteObject(objects.whiteBrush);
  for (plat::HFONT font : objects.fonts)
    if (font != nullptr) plat::DeleteObject(font);
  // Reset after freeing, so a second call deletes nothing.
  objects = ScreenObjects{};
}

bool isColourMessage(uint32_t message) {
  return message == plat::WM_CTLCOLORBTN || message == plat::WM_CTLCOLORDLG ||
         message == plat::WM_CTLCOLORSTATIC;
}

intptr_t answerColour(const ScreenObjects& objects, plat::HDC dc,
                      plat::HWND control) {
  // Every control gets transparent white text unless its row says otherwise.
  plat::SetBkMode(dc, plat::TRANSPARENT);
  plat::SetTextColor(dc, screenPalette.white);
  const int32_t id = plat::GetDlgCtrlID(control);
  for (size_t i = 0; i < objects.rowCount; ++i) {
    const ControlStyle& row = objects.rows[i];
    // The first row with the control's id decides the font, colour and brush.
    if (row.controlId != id) continue;
    if (objects.fonts[i] != nullptr) plat::SelectObject(dc, objects.fonts[i]);
    if (row.text != screenPalette.white) plat::SetTextColor(dc, row.text);
    return reinterpret_cast<intptr_t>(row.onWhite ? objects.whiteBrush
                                                  : objects.blueBrush);
  }
  // Controls without a row, and the dialog itself, get the blue brush as background.
  return reinterpret_cast<intptr_t>(objects.blueBrush);
}

intptr_t answerScreenMessage(const ScreenObjects& objects, plat::HWND screen,
                             uint32_t message, plat::WPARAM wParam,
                             plat::LPARAM lParam) {
  // A tap on the dialog's own area, outside any control.
  if (message == plat::WM_LBUTTONDOWN) {
    plat::SHSipPreference(screen, plat::SIP_DOWN);
    return 0;
  }
  if (isColourMessage(message))
    return answerColour(objects, reinterpret_cast<plat::HDC>(wParam),
                        reinterpret_cast<plat::HWND>(lParam));
  return 0;
}

intptr_t screenDialogProc(const ScreenObjects& objects,
                          void (*setUp)(plat::HWND screen),
                          bool (*command)(plat::HWND screen, int32_t control,
                                          uint16_t notification),
                          plat::HWND screen, uint32_t message,
                          plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == plat::WM_INITDIALOG) {
    setUp(screen);
    return 1;
  }
  if (message == plat::WM_COMMAND)
    return command(screen, static_cast<int32_t>(wParam & 0xFFFF),
                   static_cast<uint16_t>((wParam >> 16) & 0xFFFF))
               ? 1
               : 0;
  return answerScreenMessage(objects, screen, message, wParam, lParam);
}

void readMessageBox(plat::HWND screen, int32_t boxId, char16_t* text) {
  // The caller's buffer must hold kMessageBoxLimit units.
  plat::GetWindowTextW(plat::GetDlgItem(screen, boxId), text,
                       kMessageBoxLimit);
}

void handleMessageBox(plat::HWND screen, uint16_t notification,
                      int32_t boxId, char16_t* text) {
  if (notification == plat::EN_SETFOCUS) {
    plat::SHSipPreference(screen, plat::SIP_UP);
  } else if (notification == plat::EN_KILLFOCUS) {
    // The text is stored when the box loses focus, so leaving the box is enough to keep the edit.
    readMessageBox(screen, boxId, text);
    plat::SHSipPreference(screen, plat::SIP_DOWN);
  }
}
