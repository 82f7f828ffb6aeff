/*
 * Starts the program and runs its main window. appMain either hands configuration to a window
 * already running under the same class and title, or registers and creates a new window and pumps
 * messages until quit. Creating the window runs the main settings screen, and
 * replySettings.activated then decides the outcome: the window starts the watcher thread and
 * shrinks behind a tray icon, or it closes. enterBackground and closeInstance share trayIcon and
 * the tray entry kTrayIconId. The window routes its IDT_REPLY timer to onReplyTimer.
 */
#include "shell/app_shell.h"

#include <cstring>

#include "engine/settings.h"
#include "engine/text.h"
#include "engine/tracker.h"
#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "screens/main_settings_screen.h"
#include "screens/screen_style.h"
#include "store/settings_store.h"

plat::HICON trayIcon = nullptr;
// Passed to SHHandleWMActivate and SHHandleWMSettingChange; onCreate zeroes it and sets cbSize
// before the window handles either message.
plat::SHACTIVATEINFO activationInfo;

namespace {

uint32_t watcherThreadId = 0;

// Both start paths call this before running the settings screen, so the screen sees the current
// screen proportions.
void computeOrientation() {
  orientation = orientationOf(plat::GetSystemMetrics(plat::SM_CXSCREEN),
                              plat::GetSystemMetrics(plat::SM_CYSCREEN));
}

void bringDesktopForward() {
  plat::SetForegroundWindow(plat::FindWindowW(kDesktopWindowClass, nullptr));
}

// The first configuration, while the main window is being created.
void onCreate(plat::HWND window) {
  // Zeroing first leaves every field but cbSize at its empty value.
  std::memset(&activationInfo, 0, sizeof activationInfo);
  activationInfo.cbSize = plat::kShActivateInfoSize;
  computeOrientation();
  // The 16 by 16 tray icon stays in trayIcon until closeInstance destroys it.
  trayIcon = static_cast<plat::HICON>(plat::LoadImageW(
      appInstance, plat::makeIntResource(IDI_APP), plat::IMAGE_ICON, 16, 16, 0));
  loadSettings();
  // replySettings.activated is read only after the screen returns; a value other than 1 or 0 takes
  // neither branch and leaves the window as created.
  runScreen(IDD_MAIN, window, mainSettingsScreenProc);

  if (replySettings.activated == 1) {
    // mainWindow is set only on this path, before the watcher thread starts.
    mainWindow = window;
    plat::HANDLE thread = plat::CreateThread(nullptr, 0, watcherThread, nullptr,
                                             0, &watcherThreadId);
    if (thread == nullptr) return;  // stays visible, without a watcher
    // Closing the handle does not stop the thread; the handle is simply not kept.
    plat::CloseHandle(thread);
    enterBackground(window);
  } else if (replySettings.activated == 0) {
    closeInstance(window);
  }
}

// A start that found a running instance configures it from this process.
int32_t secondStart(plat::HWND running) {
  computeOrientation();
  plat::SetForegroundWindow(running);
  runScreen(IDD_MAIN, running, mainSettingsScreenProc);
  if (replySettings.activated == 1) {
    plat::MoveWindow(running, 0, 0, 0, 0, 0);
    bringDesktopForward();
  } else if (replySettings.activated == 0) {
    closeInstance(running);
  }
  return 0;
}

}  // namespace

// mainWindow and replySettings are left as they are.
void resetAppShell() {
  trayIcon = nullptr;
  std::memset(&activationInfo, 0, sizeof activationInfo);
  watcherThreadId = 0;
  appInstance = nullptr;
  orientation = 0;
}

// A null tip is sent as empty text; the same record serves NIM_ADD and NIM_DELETE.
void notifyTray(plat::HWND window, uint32_t action, uint32_t id,
                plat::HICON icon, const char16_t* tip) {
  plat::NOTIFYICONDATAW record{};
  record.cbSize = plat::kNotifyIconDataSize;
  record.hWnd = window;
  record.uID = id;
  record.uFlags = plat::NIF_MESSAGE | plat::NIF_ICON | plat::NIF_TIP;
  record.uCallbackMessage = WM_TRAYNOTIFY;
  record.hIcon = icon;
  copyText(record.szTip, tip != nullptr ? tip : u"");
  plat::Shell_NotifyIconW(action, &record);
}

void enterBackground(plat::HWND window) {
  notifyTray(window, plat::NIM_ADD, kTrayIconId, trayIcon, kMainWindowTitle);
  // A zero-size window at the origin, plus the desktop brought forward, leaves only the tray icon
  // in view.
  plat::MoveWindow(window, 0, 0, 0, 0, 0);
  bringDesktopForward();
}

void closeInstance(plat::HWND window) {
  notifyTray(window, plat::NIM_DELETE, kTrayIconId, nullptr, nullptr);
  // The icon is destroyed once and nulled, so a second close does not destroy it again.
  if (trayIcon != nullptr) {
    plat::DestroyIcon(trayIcon);
    trayIcon = nullptr;
  }
  // Sent synchronously, so the deactivation reaches SHHandleWMActivate before WM_CLOSE destroys
  // the window.
  plat::SendMessageW(window, plat::WM_ACTIVATE, plat::WA_INACTIVE,
                     reinterpret_cast<plat::LPARAM>(window));
  plat::SendMessageW(window, plat::WM_CLOSE, 0, 0);
}

plat::LRESULT mainWindowProc(plat::HWND window, uint32_t message,
                             plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case plat::WM_CREATE:
      onCreate(window);
      return 0;
    case plat::WM_DESTROY:
      plat::PostQuitMessage(0);
      return 0;
    case plat::WM_ACTIVATE:
      plat::SHHandleWMActivate(window, wParam, lParam, &activationInfo, 0);
      return 0;
    case plat::WM_CLOSE:
      plat::DestroyWindow(window);
      plat::PostQuitMessage(0);
      return 0;
    case plat::WM_SETTINGCHANGE:
      plat::SHHandleWMSettingChange(window, wParam, lParam, &activationInfo);
      return 0;
    case plat::WM_COMMAND:
      // The low word of wParam is the command id; IDOK backgrounds the window instead of closing
      // it.
      if ((wParam & 0xFFFF) == plat::IDOK) {
        enterBackground(window);
        return 0;
      }
      return plat::DefWindowProcW(window, message, wParam, lParam);
    case plat::WM_TIMER:
      // Other timer ids are swallowed without effect.
      if (wParam == IDT_REPLY) onReplyTimer();
      return 0;
    default:
      return plat::DefWindowProcW(window, message, wParam, lParam);
  }
}

int32_t appMain(plat::HINSTANCE instance, int32_t showCommand) {
  appInstance = instance;
  // A match means an instance already runs; this process configures it and exits without making a
  // window of its own.
  plat::HWND running = plat::FindWindowW(kMainWindowClass, kMainWindowTitle);
  if (running != nullptr) return secondStart(running);

  plat::WNDCLASSW windowClass{};
  windowClass.style = plat::CS_HREDRAW | plat::CS_VREDRAW;
  windowClass.lpfnWndProc = mainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = plat::LoadIconW(instance, plat::makeIntResource(IDI_APP));
  windowClass.hbrBackground =
      static_cast<plat::HBRUSH>(plat::GetStockObject(plat::BLACK_BRUSH));
  windowClass.lpszClassName = kMainWindowClass;
  plat::RegisterClassW(&windowClass);

  plat::HWND window = plat::CreateWindowExW(
      0, kMainWindowClass, kMainWindowTitle, plat::WS_VISIBLE,
      plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT,
      plat::CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 0;
  plat::ShowWindow(window, showCommand);
  plat::UpdateWindow(window);

  plat::HACCEL accelerators = plat::LoadAcceleratorsW(
      instance, plat::makeIntResource(IDR_ACCELERATORS));
  plat::MSG message{};
  int32_t got = 0;
  // GetMessageW gives 0 for WM_QUIT and a negative value on error, and either ends the loop.
  while ((got = plat::GetMessageW(&message, nullptr, 0, 0)) > 0) {
    // A message turned into an accelerator command is not translated or dispatched again.
    if (plat::TranslateAcceleratorW(message.hwnd, accelerators, &message) == 0) {
      plat::TranslateMessage(&message);
      plat::DispatchMessageW(&message);
    }
  }
  // A failing GetMessageW leaves in message whatever the last one carried.
  return got < 0 ? 0 : static_cast<int32_t>(message.wParam);
}
