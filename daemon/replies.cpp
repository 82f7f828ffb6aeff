/*
 * Connects the SMS service's reply outcomes to the user. describe fills in the reply kind and the
 * contact's name, and report appends the attempt to the reply log and, while notifying is on,
 * shows a desktop notification. reportReplies installs both, and setNotifying follows Notify= at
 * each load. repliesCommand prints the log's newest lines.
 */
#include "daemon/replies.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "daemon/config_commands.h"
#include "daemon/reply_log.h"
#include "engine/rule_wording.h"
#include "engine/tables.h"
#include "engine/tracker.h"
#include "platform/common/utf8.h"
#include "platform/linux/key_file_text.h"
#include "platform/linux/log.h"
#include "platform/linux/notifications.h"
#include "platform/linux/reply_report.h"

namespace {

constexpr size_t kDefaultShown = 20;

// Set by setNotifying at each load; true until a configuration turns it off.
bool notifying = true;

// Under the call lock: the call being answered is the engine's now.
void describe(linux_sms::ReplyOutcome* outcome) {
  // Reads the engine's call state and number table, so the caller must hold the call lock. A row
  // of 0 counts as no contact, and the name is left as it came.
  outcome->second = callState.useSecond;
  const int32_t row = rowOfNumber(utf16FromUtf8(outcome->number).c_str());
  if (row == 0) return;
  char16_t name[kDisplayNameUnits];
  displayName(numberTable.rows[row], name);
  outcome->name = utf8FromUtf16(name);
}

std::string localTime() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  char text[32];
  // localtime_r fills the caller's own struct. The 32-byte buffer fits the 19 characters of
  // "YYYY-MM-DD HH:MM:SS" and the terminator.
  localtime_r(&now, &parts);
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// Only the first failure to write the log goes to the daemon's log, so a log that cannot be
// written does not add one line per reply.
bool logFailureShown = false;

void report(const linux_sms::ReplyOutcome& outcome) {
  reply_log::Attempt attempt;
  attempt.time = localTime();
  attempt.number = outcome.number;
  attempt.name = outcome.name;
  attempt.second = outcome.second;
  attempt.sent = outcome.sent;
  attempt.why = outcome.why;
  attempt.text = outcome.text;
  const std::string file = reply_log::path();
  if (!reply_log::append(file, reply_log::formatLine(attempt)) &&
      !logFailureShown) {
    logFailureShown = true;
    linux_log::line("cannot write the reply log %s: %s", file.c_str(),
                    std::strerror(errno));
  }
  if (!notifying) return;
  // For example "Ann Lee (+4930123)" for a known contact, or just the number when describe found
  // no name.
  const std::string who = outcome.name.empty()
                              ? outcome.number
                              : outcome.name + " (" + outcome.number + ")";
  const char* which = outcome.second ? "second reply" : "reply";
  if (outcome.sent)
    linux_notify::show(std::string("Sent ") + which + " to " + who,
                       outcome.text);
  else
    linux_notify::show(std::string("Could not send ") + which + " to " + who,
                       outcome.why);
}

}  // namespace

void reportReplies() { linux_sms::setReplyReporting(describe, report); }

void setNotifying(bool on) { notifying = on; }

int repliesCommand(int argc, char** argv) {
  uint32_t count = kDefaultShown;
  // With no argument 20 lines are shown. A given count must parse from 1 to kKeptLines, so
  // "replies 0" or "replies 5 6" prints the error and exits with kUsageError.
  const bool counted =
      argc == 1 || (argc == 2 && linuxdev::parseBoundedNumber(
                                     argv[1], 1, reply_log::kKeptLines, &count));
  if (!counted) {
    std::fprintf(stderr, "vantoreld: replies takes a number of lines from 1 "
                 "to %zu\n", reply_log::kKeptLines);
    return kUsageError;
  }
  for (const std::string& line : reply_log::lastLines(reply_log::path(), count))
    std::printf("%s\n", line.c_str());
  return 0;
}
