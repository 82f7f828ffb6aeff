// What every command of the screen driver shares: its exit codes and
// settings, finding the program's screen and its controls, sending them
// messages and printing what was found.
#pragma once

#include <string>

#include <windows.h>

namespace driver {

constexpr int kOk = 0;
constexpr int kNotFound = 1;
constexpr int kTimedOut = 2;
constexpr int kUsageError = 3;
constexpr int kFailed = 4;

constexpr DWORD kPollMs = 50;

// How long a wait lasts.
extern DWORD timeoutMs;
// Empty: the screen is the program's dialog; else the window of this class.
extern std::wstring screenClass;

// One line of UTF-8 on stdout.
void printLine(const std::wstring& text);
std::wstring className(HWND window);
std::wstring windowText(HWND window);
std::wstring imageName(DWORD pid);
DWORD processOf(HWND window);

// The screen a person can use now, or null.
HWND findScreen();

// Polls `ready` until it holds or the timeout passes.
template <typename Ready>
bool waitFor(Ready ready) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (ready()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(kPollMs);
  }
}

HWND waitForScreen();
// Plain decimal digits.
bool parseNumber(const wchar_t* text, unsigned long* value);
// "x y w h" of the window, then `extra`.
void printRect(HWND window, const wchar_t* extra);
// A control of the screen, after waiting for the screen.
HWND screenControl(const wchar_t* idText, HWND* screen);
// Sends with a timeout, so that a hung screen fails the command.
bool send(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
          DWORD_PTR* result = nullptr);
// Waits for the process to end and prints its exit code.
int waitForExit(HANDLE process);

}  // namespace driver
