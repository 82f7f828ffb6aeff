#include "tests/e2e/driver_controls.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

#include "tests/e2e/driver_windows.h"
#include "tests/e2e/text_ink.h"

namespace driver {

int commandRect() {
  HWND screen = waitForScreen();
  if (screen == nullptr) return kTimedOut;
  printRect(screen, L"");
  return kOk;
}

int commandGone() {
  if (waitFor([] { return findScreen() == nullptr; })) return kOk;
  std::fprintf(stderr, "screen_driver: the screen is still shown\n");
  return kTimedOut;
}

int commandText(const wchar_t* id) {
  HWND screen = nullptr;
  HWND control = screenControl(id, &screen);
  if (control == nullptr) return screen == nullptr ? kTimedOut : kNotFound;
  printLine(windowText(control));
  return kOk;
}

namespace {

void CALLBACK noteAnswer(HWND, UINT, ULONG_PTR answered, LRESULT) {
  *reinterpret_cast<bool*>(answered) = true;
}

// BM_CLICK presses and releases the button in its own thread, as a tap
// would, so the screen gets the same BN_CLICKED as from a person. A click
// that opens a modal screen is answered only once that screen has closed,
// so the click is done when it is answered, when another screen has come
// up instead of this one, or when the button has gone with its screen.
bool clickButton(HWND button, HWND screen) {
  bool answered = false;
  if (!SendMessageCallbackW(button, BM_CLICK, 0, 0, noteAnswer,
                            reinterpret_cast<ULONG_PTR>(&answered))) {
    std::fprintf(stderr, "screen_driver: cannot click (error %lu)\n",
                 GetLastError());
    return false;
  }
  const bool done = waitFor([&] {
    MSG message;  // the answer comes while the driver looks at its queue
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
    if (answered || !IsWindow(button)) return true;
    HWND now = findScreen();
    return now != nullptr && now != screen;
  });
  if (!done)
    std::fprintf(stderr,
                 "screen_driver: the click was not handled within "
                 "%lu ms\n",
                 timeoutMs);
  return done;
}

}  // namespace

int commandClick(const wchar_t* id, bool waitExit) {
  HWND screen = nullptr;
  HWND button = screenControl(id, &screen);
  if (button == nullptr) return screen == nullptr ? kTimedOut : kNotFound;
  // Opened before the click: a process that has ended cannot be opened.
  HANDLE process =
      waitExit ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION,
                             FALSE, processOf(screen))
               : nullptr;
  if (waitExit && process == nullptr) return kFailed;
  int result = clickButton(button, screen) ? kOk : kTimedOut;
  if (result == kOk && waitExit) result = waitForExit(process);
  if (process != nullptr) CloseHandle(process);
  return result;
}

// The screen reads an edited text when the box loses the focus, so the box
// gets the focus and then gives it to the next control, as when a person
// taps elsewhere. WM_NEXTDLGCTL moves the focus from the screen's own thread.
int commandSetText(const wchar_t* id, const wchar_t* text) {
  HWND screen = nullptr;
  HWND box = screenControl(id, &screen);
  if (box == nullptr) return screen == nullptr ? kTimedOut : kNotFound;
  const bool ok =
      send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) &&
      send(screen, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE) &&
      send(screen, WM_NEXTDLGCTL, 0, FALSE);
  return ok ? kOk : kFailed;
}

int commandCheck(const wchar_t* id, const wchar_t* state) {
  const bool on = lstrcmpW(state, L"on") == 0;
  if (!on && lstrcmpW(state, L"off") != 0) return kUsageError;
  HWND screen = nullptr;
  HWND box = screenControl(id, &screen);
  if (box == nullptr) return screen == nullptr ? kTimedOut : kNotFound;
  DWORD_PTR checked = 0;
  if (!send(box, BM_GETCHECK, 0, 0, &checked)) return kFailed;
  if ((checked == BST_CHECKED) != on && !send(box, BM_CLICK, 0, 0))
    return kFailed;
  if (!send(box, BM_GETCHECK, 0, 0, &checked)) return kFailed;
  return (checked == BST_CHECKED) == on ? kOk : kFailed;
}

namespace {

BOOL CALLBACK printControl(HWND control, LPARAM screen) {
  if (GetParent(control) != reinterpret_cast<HWND>(screen)) return TRUE;
  RECT r{};
  GetWindowRect(control, &r);
  wchar_t line[160];
  // A classic template keeps an ID in 16 bits, so -1 comes back as 65535.
  swprintf(line, 160, L"%d %ls %ld %ld %ld %ld %ls",
           static_cast<short>(GetDlgCtrlID(control)),
           className(control).c_str(), r.left, r.top, r.right - r.left,
           r.bottom - r.top, IsWindowVisible(control) ? L"visible" : L"hidden");
  printLine(line);
  return TRUE;
}

}  // namespace

// Only the screen's own controls: a list view's header and scroll bars are
// the list's business.
int commandControls() {
  HWND screen = waitForScreen();
  if (screen == nullptr) return kTimedOut;
  EnumChildWindows(screen, printControl, reinterpret_cast<LPARAM>(screen));
  return kOk;
}

int commandInk(const wchar_t* id, const wchar_t* face, const wchar_t* height,
               const wchar_t* weight) {
  wchar_t* end = nullptr;
  const long fontHeight = std::wcstol(height, &end, 10);
  unsigned long fontWeight = 0;
  if (*height == 0 || *end != 0 || !parseNumber(weight, &fontWeight) ||
      lstrlenW(face) >= LF_FACESIZE)
    return kUsageError;
  HWND screen = nullptr;
  HWND control = screenControl(id, &screen);
  if (control == nullptr) return screen == nullptr ? kTimedOut : kNotFound;
  LOGFONTW font{};
  font.lfHeight = fontHeight;
  font.lfWeight = static_cast<LONG>(fontWeight);
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpyW(font.lfFaceName, face);
  RECT area{};
  GetClientRect(control, &area);
  InkBox ink;
  if (!textInk(windowText(control), font, area.right, area.bottom, &ink)) {
    std::fprintf(stderr, "screen_driver: cannot draw the text\n");
    return kFailed;
  }
  wchar_t line[80];
  swprintf(line, 80, L"%d %d %d %d", ink.x, ink.y, ink.w, ink.h);
  printLine(line);
  return kOk;
}

int commandEnabled(const wchar_t* id) {
  HWND screen = nullptr;
  HWND control = screenControl(id, &screen);
  if (control == nullptr) return screen == nullptr ? kTimedOut : kNotFound;
  printLine(IsWindowEnabled(control) ? L"enabled" : L"disabled");
  return kOk;
}

}  // namespace driver
