#include "daemon/run_command.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/tracker.h"
#include "platform/handles.h"
#include "platform/linux/config_folder.h"
#include "platform/linux/log.h"
#include "platform/linux/main_loop.h"
#include "platform/linux/radio_settings.h"
#include "platform/thread.h"
#include "store/contact_import.h"
#include "store/settings_store.h"

namespace {

// Files of the configuration folder, summed up so that any change to the
// key file, the selection files or the contacts export shows.
std::string folderState() {
  const std::string folder = linuxdev::configFolder();
  if (folder.empty()) return std::string();
  std::string state;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return state;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    struct stat info {};
    if (stat((folder + "/" + entry->d_name).c_str(), &info) != 0) continue;
    state += entry->d_name;
    state += ':' + std::to_string(info.st_size) + ':' +
             std::to_string(info.st_mtim.tv_sec) + '.' +
             std::to_string(info.st_mtim.tv_nsec) + ';';
  }
  closedir(dir);
  return state;
}

std::string lastFolderState;

// The settings, the contacts and their ticks, as the program loads them at
// its start.
void loadConfiguration() {
  resetReplySettings();
  resetTables();
  loadSettings();
  importContacts(nullptr);
  linux_radio::setRingPlan(linux_radio::ringIntervalMs(),
                           replySettings.ringsBeforeReply);
  linux_log::line("\"Activate\" %d, %d numbers and %d categories from the "
                  "contacts", replySettings.activated, numberTable.count,
                  categoryTable.count);
}

void onTimer(plat::HWND /*window*/, uintptr_t timerId) {
  if (timerId == IDT_REPLY) onReplyTimer();
}

// A change in the folder takes effect at once, between two notifications
// (they run on this same loop, under the call lock): a new text, new rules
// or new ticks apply to the next call, and "Activate" 0 ends the program
// as Quit ends it on the handset.
void checkForChanges() {
  const std::string state = folderState();
  if (state == lastFolderState) return;
  lastFolderState = state;
  linux_log::line("configuration changed; loading it again");
  plat::EnterCallLock();
  loadConfiguration();
  const bool activated = replySettings.activated == 1;
  plat::LeaveCallLock();
  if (!activated) {
    linux_log::line("\"Activate\" is no longer 1; stopping");
    linux_loop::quit();
  }
}

}  // namespace

int runCommand(int argc, char** /*argv*/) {
  if (argc > 1) {
    linux_log::line("run takes no arguments");
    return 2;
  }
  lastFolderState = folderState();
  loadConfiguration();
  if (replySettings.activated != 1) {
    linux_log::line("\"Activate\" is not 1: nothing to watch; set it to 1 "
                    "and start again");
    return 0;
  }

  linux_loop::setTimerHandler(onTimer);
  uint32_t threadId = 0;
  plat::HANDLE watcher =
      plat::CreateThread(nullptr, 0, watcherThread, nullptr, 0, &threadId);
  if (watcher == nullptr) {
    linux_log::line("cannot start the call watcher");
    return 1;
  }
  plat::CloseHandle(watcher);
  linux_loop::every(1000, checkForChanges);

  const int signal = linux_loop::runUntilSignal();
  if (signal != 0)
    linux_log::line("stopped by signal %d (%s)", signal, strsignal(signal));
  return linux_loop::exitStatus();
}
