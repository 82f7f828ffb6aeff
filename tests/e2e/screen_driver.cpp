// The screen driver: drives the running program's screens from another
// process with plain Win32 messages, and reports what the program shows, for
// the end-to-end tests and tools/run.sh. See kUsage; docs/e2e.md.
//
// Windows belong to a desktop, and FindWindow and EnumWindows look in the
// caller's desktop. The program runs in a Wine virtual desktop, so the
// driver first moves its thread there, and `run` starts helpers there.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include <windows.h>

#include "tests/e2e/driver_controls.h"
#include "tests/e2e/driver_desktop.h"
#include "tests/e2e/driver_lists.h"
#include "tests/e2e/driver_windows.h"

using namespace driver;

namespace {

// Each command line here matches a `rest ==` test in wmain, which counts the words after the
// command. Any call that no test matches prints this text.
const char kUsage[] =
    "usage: screen_driver [--desktop NAME] [--window CLASS] [--timeout MS]\n"
    "                     COMMAND ...\n"
    "  rect               wait for the program's screen; print x y w h\n"
    "  gone               wait until no screen of the program is shown\n"
    "  text ID            print the text of control ID of the screen\n"
    "  click ID           click button ID of the screen\n"
    "  click ID --exit    click, then wait for the screen's process to end\n"
    "                     and print its exit code\n"
    "  set-text ID TEXT   set the text of control ID, then move the focus on\n"
    "  check ID on|off    tick or clear check box ID\n"
    "  rows ID            print each row of list view ID: \"[x] \" or \"[ ] \" "
    "for\n"
    "                     its tick, then its columns' texts, TAB between them\n"
    "  tick ID ROW        tap the check box of row ROW of list view ID; fails\n"
    "                     unless the box changes\n"
    "  tap ID ROW         tap row ROW of list view ID beside its box; fails\n"
    "                     unless that row alone is selected then\n"
    "  enabled ID         print \"enabled\" or \"disabled\" for control ID\n"
    "  controls           print each control of the screen: ID class x y w h\n"
    "                     visible|hidden, in the desktop's coordinates\n"
    "  ink ID FACE HEIGHT WEIGHT\n"
    "                     print x y w h of the pixels that control ID's text\n"
    "                     sets when drawn in that font in the control's area\n"
    "  main               print the main window: x y w h visible|hidden pid\n"
    "  tray               print the tip of each icon shown in the tray\n"
    "  wait-exit PID      wait for process PID to end; print its exit code\n"
    "  run PROGRAM [ARG]  run PROGRAM in the desktop; exit with its exit code\n"
    "  windows            list the desktop's windows\n"
    "--desktop: the desktop to work in (default vantorel; \"\" for the\n"
    "driver's own); --window: the screen is the top-level window of that\n"
    "class, of any program (the phone window is VantorelPhone); --timeout:\n"
    "how long a wait lasts (default 10000 ms).\n"
    "Exit code: 0 done, 1 not found, 2 timed out, 3 usage, 4 failed.\n";

// Returns kUsageError (3), so a caller can return it as the exit code directly.
int usage() {
  std::fputs(kUsage, stderr);
  return kUsageError;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // printLine writes UTF-8 bytes. In text mode the C runtime would turn each '\n' into "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  // This name is used unless --desktop replaces it. Per the usage text, "" means the driver's own
  // desktop.
  std::wstring desktop = L"vantorel";
  int i = 1;
  // Options come as name and value pairs, and the test ensures a value exists. The loop stops at
  // the first word that is not a known option, and that word is the command. "--timeout 500 rect"
  // ends with i at 3 and command "rect". "--timeout abc rect" fails parseNumber, so "--timeout"
  // becomes the command and usage is printed.
  for (; i + 1 < argc; i += 2) {
    const std::wstring option = argv[i];
    unsigned long value = 0;
    if (option == L"--desktop") {
      desktop = argv[i + 1];
    } else if (option == L"--window") {
      screenClass = argv[i + 1];
    } else if (option == L"--timeout" && parseNumber(argv[i + 1], &value)) {
      timeoutMs = value;
    } else {
      break;
    }
  }
  // This happens when options use up every word, as in "--desktop x" with no command after it.
  if (i >= argc) return usage();
  const std::wstring command = argv[i];
  // rest counts the words after the command, and args points at the first of them.
  const int rest = argc - i - 1;
  wchar_t** args = argv + i + 1;
  // run is dispatched before enterDesktop, so the driver's thread never moves for it.
  if (command == L"run") {
    // The program gets the desktop by name; the driver itself stays out.
    return rest >= 1 ? commandRun(rest, args, desktop) : usage();
  }
  // Every other command looks up windows, so the thread must be in the target desktop first.
  // Failing to move returns kFailed (4) before any command runs.
  if (!enterDesktop(desktop)) return kFailed;
  if (command == L"rect" && rest == 0) return commandRect();
  if (command == L"gone" && rest == 0) return commandGone();
  if (command == L"text" && rest == 1) return commandText(args[0]);
  if (command == L"click" && rest == 1) return commandClick(args[0], false);
  // Only the exact word "--exit" is accepted. Any other second word falls through to usage.
  if (command == L"click" && rest == 2 && lstrcmpW(args[1], L"--exit") == 0)
    return commandClick(args[0], true);
  if (command == L"set-text" && rest == 2)
    return commandSetText(args[0], args[1]);
  if (command == L"check" && rest == 2) return commandCheck(args[0], args[1]);
  if (command == L"rows" && rest == 1) return commandRows(args[0]);
  if (command == L"tick" && rest == 2) return commandTick(args[0], args[1]);
  if (command == L"tap" && rest == 2) return commandTap(args[0], args[1]);
  if (command == L"enabled" && rest == 1) return commandEnabled(args[0]);
  if (command == L"controls" && rest == 0) return commandControls();
  if (command == L"ink" && rest == 4)
    return commandInk(args[0], args[1], args[2], args[3]);
  if (command == L"main" && rest == 0) return commandMain();
  if (command == L"tray" && rest == 0) return commandTray();
  if (command == L"wait-exit" && rest == 1) return commandWaitExit(args[0]);
  if (command == L"windows" && rest == 0) return commandWindows();
  // An unknown command, or a known one with the wrong number of arguments.
  return usage();
}
