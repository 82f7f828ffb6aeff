#include "daemon/run_command.h"

#include <cstring>
#include <string>
#include <vector>

#include "daemon/configuration.h"
#include "daemon/replies.h"
#include "engine/default_texts.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/tracker.h"
#include "platform/linux/config_monitor.h"
#include "platform/linux/contact_source.h"
#include "platform/linux/daemon_status.h"
#include "platform/linux/log.h"
#include "platform/linux/main_loop.h"
#include "platform/linux/network_operator.h"
#include "platform/linux/phone_numbers.h"
#include "platform/linux/radio_settings.h"
#include "platform/linux/settings_file.h"
#include "platform/linux/sms_settings.h"
#include "platform/thread.h"

namespace {

// Region= of the last configuration loaded: the network's region falls back
// to it when the modem leaves the network.
std::string lastConfiguredRegion;
// The contacts' source of the last configuration loaded, for the start to
// follow without looking for it again.
linuxdev::ContactSource lastContacts;

void logHomeRegion(const linux_numbers::HomeRegion& home) {
  linux_log::line("home region of the numbers: %s (from %s)",
                  home.code.empty() ? "none" : home.code.c_str(),
                  linux_numbers::sourceName(home.source));
}

// Loads the settings, the contacts and their ticks as the program does at
// its start, from one look at settings.ini, and hands the radio and the SMS
// service their [Daemon] settings. A file the daemon cannot use changes
// nothing: its problems come back instead. While running, a missing file
// or one without "Activate" is not used either: a save or a copy may show
// it so for a moment, and it would stop the daemon.
std::vector<std::string> loadConfiguration(bool running) {
  linuxdev::SettingsFile file;
  const std::string path = linuxdev::SettingsFile::path();
  if (!file.problem().empty()) return {path + ": " + file.problem()};
  std::vector<std::string> problems = valueProblems(file);
  if (running && problems.empty() && file.settingLine("Activate") == 0)
    problems.push_back(path + (file.missing() ? ": missing"
                                              : ": holds no \"Activate\""));
  if (!problems.empty()) return problems;

  lastConfiguredRegion = configuredRegion(file);
  const linux_numbers::HomeRegion home =
      homeRegion(file, linux_modem::operatorCode());
  loadReplyConfiguration(home);
  logHomeRegion(home);
  // No screen puts the default texts in place here; without them a reply
  // would go out empty, which the network refuses.
  fillEmptyText(replySettings.mainText, kDefaultMainText);
  fillEmptyText(replySettings.secondText, kDefaultSecondText);
  linux_radio::setRingPlan(
      linux_radio::ringIntervalMs(daemonNumber(file, kRingIntervalKey)),
      replySettings.ringsBeforeReply);
  const uint32_t repliesPerHour = daemonNumber(file, kRepliesPerHourKey);
  linux_sms::setRepliesPerHour(repliesPerHour);
  setNotifying(daemonNumber(file, kNotifyKey) == 1);
  lastContacts = linuxdev::contactSource();
  if (running) linux_watch::followContacts(lastContacts);
  linux_log::line("\"Activate\" %d, %d numbers and %d categories from %s, "
                  "at most %u replies an hour",
                  replySettings.activated, numberTable.count,
                  categoryTable.count, linuxdev::describe(lastContacts).c_str(),
                  repliesPerHour);
  return {};
}

void logProblems(const std::vector<std::string>& problems) {
  for (const std::string& problem : problems)
    linux_log::line("%s", problem.c_str());
}

void onTimer(plat::HWND /*window*/, uintptr_t timerId) {
  if (timerId == IDT_REPLY) onReplyTimer();
}

// A change takes effect at once, between two notifications (they run on
// this same loop, under the call lock): a new text, new rules or new ticks
// apply to the next call, and "Activate" 0 ends the program as Quit ends it
// on the handset. A file that cannot be used leaves the last good
// configuration answering.
void onConfigurationChanged() {
  linux_log::line("configuration changed; loading it again");
  plat::EnterCallLock();
  const std::vector<std::string> problems = loadConfiguration(true);
  const bool activated = replySettings.activated == 1;
  plat::LeaveCallLock();
  if (!problems.empty()) {
    logProblems(problems);
    linux_log::line("keeping the last good configuration");
  } else if (!activated) {
    linux_log::line("\"Activate\" is no longer 1; stopping");
    linux_loop::quit();
  }
}

// The keys of the contacts' numbers are made again once, for the next
// call, when the network changes the home region.
void onOperatorChanged() {
  plat::EnterCallLock();
  const linux_numbers::HomeRegion home = linux_numbers::chooseHomeRegion(
      linux_modem::operatorCode(), lastConfiguredRegion);
  if (linux_numbers::phoneNumbers().setRegion(home.code)) {
    makeNumberKeys();
    logHomeRegion(home);
  }
  plat::LeaveCallLock();
}

// One daemon answers the calls: a second would send every reply twice (the
// settings app, a login autostart and the user unit may each start one).
// Without a status file the daemon still answers; the app then cannot see it.
bool claimTheOnlyRun() {
  long holder = 0;
  if (linuxdev::claimDaemonStatus(&holder)) return true;
  if (holder != 0) {
    linux_log::line("already running (pid %ld); this one ends", holder);
    return false;
  }
  linux_log::line("cannot make the status file %s; going on without it",
                  linuxdev::daemonStatusPath().c_str());
  return true;
}

}  // namespace

int runCommand(int argc, char** /*argv*/) {
  if (argc > 1) {
    linux_log::line("run takes no arguments");
    return 2;
  }
  const std::vector<std::string> problems = loadConfiguration(false);
  if (!problems.empty()) {
    logProblems(problems);
    linux_log::line("cannot start on a configuration it cannot read");
    return 1;
  }
  if (replySettings.activated != 1) {
    linux_log::line("\"Activate\" is not 1: nothing to watch; set it to 1 "
                    "and start again");
    return 0;
  }
  if (!claimTheOnlyRun()) return 0;
  linux_radio::followWatchedModems(linuxdev::publishModemCount);

  linux_loop::setTimerHandler(onTimer);
  reportReplies();
  // Registered from the loop's own thread: on the phone no watcher thread
  // needs to wake up while nothing happens.
  if (registerWithRadio() != plat::S_OK) {
    linux_log::line("cannot register with the radio layer");
    return 1;
  }
  linux_modem::followOperator(onOperatorChanged);
  onOperatorChanged();  // a network heard of before it was followed
  linux_watch::followConfiguration(onConfigurationChanged);
  linux_watch::followContacts(lastContacts);

  const int signal = linux_loop::runUntilSignal();
  if (signal != 0)
    linux_log::line("stopped by signal %d (%s)", signal, strsignal(signal));
  return linux_loop::exitStatus();
}
