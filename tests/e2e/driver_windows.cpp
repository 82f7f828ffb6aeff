/*
 * Shared helpers for the driver's commands: UTF-8 output lines, a window's class, text, process
 * and image name, finding the program's screen, and messages sent with a time limit. The screen is
 * the first visible, enabled top-level window of class screenClass or, when that is empty, a
 * standard dialog whose process runs the program's image. waitForScreen and screenControl poll for
 * that screen through waitFor until timeoutMs runs out. Every wait reads timeoutMs, and every
 * screen lookup reads screenClass.
 */
#include "tests/e2e/driver_windows.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win32/wide_utf8.h"

namespace driver {

namespace {

// The longest wait for one message, so a target that hangs makes send fail instead of stopping the
// driver.
constexpr UINT kSendTimeoutMs = 5000;

const wchar_t kProgramImage[] = L"vantorel.exe";
const wchar_t kDialogClass[] = L"#32770";

}  // namespace

// The limit for waits on screens and processes.
DWORD timeoutMs = 10000;
// Empty means a standard dialog of the program's image.
std::wstring screenClass;

void printLine(const std::wstring& text) {
  // Each line is flushed as it is written, so a reader of the pipe sees it at once.
  const std::string bytes = utf8FromWide(text) + "\n";
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

std::wstring className(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// WM_GETTEXT rather than GetWindowTextW: for a window of another process
// Wine's GetWindowTextW gives the caption it keeps itself, which an edit box
// never updates, so a box would always read empty.
std::wstring windowText(HWND window) {
  std::wstring text(4096, L'\0');
  DWORD_PTR n = 0;
  if (SendMessageTimeoutW(window, WM_GETTEXT, text.size(),
                          reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                          5000, &n) == 0)
    n = 0;
  // n does not count the terminating zero; a failed reply gives 0, so the text is empty, and a
  // full buffer also gives an empty text.
  text.resize(n < text.size() ? n : 0);
  return text;
}

std::wstring imageName(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return std::wstring();
  wchar_t path[MAX_PATH * 2] = {};
  DWORD size = MAX_PATH * 2;
  if (!QueryFullProcessImageNameW(process, 0, path, &size)) size = 0;
  CloseHandle(process);
  std::wstring name(path, size);
  // Only the file name is kept, so C:\dir\app.exe gives app.exe; a process that cannot be opened
  // or queried gives an empty name.
  const size_t slash = name.find_last_of(L"\\/");
  return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

DWORD processOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

namespace {

bool isProgramWindow(HWND window) {
  return lstrcmpiW(imageName(processOf(window)).c_str(), kProgramImage) == 0;
}

// With a modal screen open, the screen below it is shown too but disabled:
// the one a person can use is the enabled one.
BOOL CALLBACK matchScreen(HWND window, LPARAM param) {
  if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
  if (screenClass.empty()
          ? className(window) != kDialogClass || !isProgramWindow(window)
          : className(window) != screenClass)
    return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  // FALSE ends the enumeration, so the first match in EnumWindows order wins.
  return FALSE;
}

}  // namespace

HWND findScreen() {
  HWND found = nullptr;
  EnumWindows(matchScreen, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND waitForScreen() {
  HWND screen = nullptr;
  waitFor([&] { return (screen = findScreen()) != nullptr; });
  if (screen == nullptr)
    std::fprintf(stderr,
                 "screen_driver: no screen of the program within %lu ms\n",
                 timeoutMs);
  return screen;
}

bool parseNumber(const wchar_t* text, unsigned long* value) {
  wchar_t* end = nullptr;
  *value = std::wcstoul(text, &end, 10);
  // Empty text and text with anything after the digits are rejected; "12a" fails.
  return *text != 0 && *end == 0;
}

void printRect(HWND window, const wchar_t* extra) {
  RECT r{};
  GetWindowRect(window, &r);
  wchar_t line[160];
  swprintf(line, 160, L"%ld %ld %ld %ld%ls", r.left, r.top, r.right - r.left,
           r.bottom - r.top, extra);
  printLine(line);
}

// A control of the screen, after waiting for the screen.
HWND screenControl(const wchar_t* idText, HWND* screen) {
  // An id that does not parse returns null before any wait and leaves *screen as the caller set
  // it.
  unsigned long id = 0;
  if (!parseNumber(idText, &id)) return nullptr;
  *screen = waitForScreen();
  if (*screen == nullptr) return nullptr;
  HWND control = GetDlgItem(*screen, static_cast<int>(id));
  if (control == nullptr)
    std::fprintf(stderr, "screen_driver: the screen has no control %ls\n",
                 idText);
  return control;
}

bool send(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
          DWORD_PTR* result) {
  DWORD_PTR ignored = 0;
  // SMTO_ABORTIFHUNG also gives up on a target the system already considers hung, without waiting
  // for the limit.
  if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG,
                          kSendTimeoutMs, result ? result : &ignored) != 0)
    return true;
  std::fprintf(stderr, "screen_driver: message 0x%04X not answered\n", message);
  return false;
}

int waitForExit(HANDLE process) {
  // On success the exit code is printed as a line and the command result is kOk; only the timeout
  // is an error.
  if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "screen_driver: the process still runs after %lu ms\n",
                 timeoutMs);
    return kTimedOut;
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  std::printf("exit code %lu\n", code);
  return kOk;
}

}  // namespace driver
