/*
 * Commands that look past the program's screen to the rest of the desktop: the main window's
 * rectangle, visibility and process, the tray's tooltips, waiting for a process by its number,
 * running a program with the driver's own standard handles, and a listing of every top-level
 * window with its children. Each returns one of the driver's result codes, except commandRun,
 * which returns the started program's exit code. enterDesktop moves the calling thread into a
 * named desktop, so the window lookups that thread makes afterwards see that desktop's windows.
 */
#include "tests/e2e/driver_desktop.h"

#include <cstdio>
#include <vector>

#include <windows.h>

#include "tests/e2e/driver_windows.h"
#include "tests/e2e/tray_icons.h"

namespace driver {

int commandMain() {
  // Looked up once, with no wait, so a main window that is not there yet gives kNotFound at once.
  HWND window = FindWindowW(L"CLD_QRL", L"Zerv: Vantorel");
  if (window == nullptr) return kNotFound;
  wchar_t extra[64];
  swprintf(extra, 64, L" %ls pid %lu",
           IsWindowVisible(window) ? L"visible" : L"hidden", processOf(window));
  printRect(window, extra);
  return kOk;
}

int commandTray() {
  HWND taskbar = findTaskbar();
  if (taskbar == nullptr) {
    std::fprintf(stderr, "screen_driver: the desktop has no taskbar\n");
    return kNotFound;
  }
  std::vector<std::wstring> tips;
  if (!readTrayTips(taskbar, &tips)) {
    std::fprintf(stderr, "screen_driver: cannot read the tray's tooltips\n");
    return kFailed;
  }
  for (const std::wstring& tip : tips) printLine(tip);
  return kOk;
}

int commandWaitExit(const wchar_t* pidText) {
  unsigned long pid = 0;
  // Empty or non-numeric text is a usage error; a number that names no process that can be opened
  // is kNotFound.
  if (!parseNumber(pidText, &pid)) return kUsageError;
  HANDLE process =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) {
    std::fprintf(stderr, "screen_driver: no process %lu\n", pid);
    return kNotFound;
  }
  const int result = waitForExit(process);
  CloseHandle(process);
  return result;
}

namespace {

// Wraps an argument in double quotes and puts a backslash before each quote inside it, so a"b
// becomes "a\"b".
std::wstring quoted(const wchar_t* arg) {
  std::wstring out = L"\"";
  for (const wchar_t* c = arg; *c != 0; ++c) {
    if (*c == L'"') out += L'\\';
    out += *c;
  }
  return out + L"\"";
}

}  // namespace

// Runs a program in the desktop with the driver's standard handles, so its
// output goes where the driver's goes.
int commandRun(int argc, wchar_t** argv, const std::wstring& desktop) {
  std::wstring line;
  for (int i = 0; i < argc; ++i) line += (i ? L" " : L"") + quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // These handles, together with the inheritance flag passed to CreateProcessW, make the child
  // write to the driver's own stdout and stderr.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // A writable copy, because lpDesktop is not const; an empty name leaves it null, so the child
  // starts in the driver's desktop.
  std::wstring desktopName = desktop;
  if (!desktopName.empty()) startup.lpDesktop = &desktopName[0];
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &info)) {
    std::fprintf(stderr, "screen_driver: cannot start %ls (error %lu)\n",
                 argv[0], GetLastError());
    return kFailed;
  }
  CloseHandle(info.hThread);
  // Starts as kTimedOut so that a program still running at the deadline reports that code; the
  // program is left running.
  DWORD code = kTimedOut;
  if (WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0)
    GetExitCodeProcess(info.hProcess, &code);
  else
    std::fprintf(stderr, "screen_driver: %ls still runs after %lu ms\n",
                 argv[0], timeoutMs);
  CloseHandle(info.hProcess);
  return static_cast<int>(code);
}

namespace {

// child is 0 for top-level windows and 1 for their children, so only top-level windows recurse,
// and each child line gets an indent.
BOOL CALLBACK listWindow(HWND window, LPARAM child) {
  RECT r{};
  GetWindowRect(window, &r);
  wchar_t line[256];
  swprintf(line, 256, L"%ls%p %-20ls %-8ls owner %p %ls %ld %ld %ld %ld \"",
           child ? L"  child " : L"", static_cast<void*>(window),
           className(window).c_str(),
           IsWindowVisible(window) ? L"visible" : L"hidden",
           static_cast<void*>(GetWindow(window, GW_OWNER)),
           imageName(processOf(window)).c_str(), r.left, r.top,
           r.right - r.left, r.bottom - r.top);
  printLine(line + windowText(window) + L"\"");
  if (!child) EnumChildWindows(window, listWindow, 1);
  return TRUE;
}

}  // namespace

int commandWindows() {
  EnumWindows(listWindow, 0);
  return kOk;
}

bool enterDesktop(const std::wstring& name) {
  if (name.empty()) return true;
  HDESK desktop = OpenDesktopW(name.c_str(), 0, FALSE, GENERIC_ALL);
  if (desktop != nullptr && SetThreadDesktop(desktop)) return true;
  std::fprintf(stderr, "screen_driver: cannot enter the desktop %ls\n",
               name.c_str());
  return false;
}

}  // namespace driver
