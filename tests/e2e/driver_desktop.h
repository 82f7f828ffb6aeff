// The screen driver's commands on the desktop beyond the screen: the main
// window, the tray, processes to run or wait for, and a list of windows.
#pragma once

#include <string>

namespace driver {

int commandMain();
int commandTray();
int commandWaitExit(const wchar_t* pidText);
// Runs PROGRAM [ARG...] in `desktop`; its exit code.
int commandRun(int argc, wchar_t** argv, const std::wstring& desktop);
int commandWindows();
// Moves the driver's thread into the desktop; "" leaves it where it is.
bool enterDesktop(const std::wstring& name);

}  // namespace driver
