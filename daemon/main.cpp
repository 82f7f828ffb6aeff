// vantoreld: the program on a Linux phone. `run` watches calls; the other
// commands read and change its configuration as the settings screens would.
#include <cstdio>
#include <cstring>

#include "daemon/config_commands.h"
#include "daemon/replies.h"
#include "daemon/run_command.h"

namespace {

const char kUsage[] =
    "usage: vantoreld COMMAND [ARGUMENTS]\n"
    "\n"
    "  run                  watch calls and answer missed ones while\n"
    "                       \"Activate\" is 1 (stays in the foreground)\n"
    "  show                 print the ten settings, the rule summaries and\n"
    "                       the contacts with their ticks\n"
    "  set NAME VALUE       change one setting, e.g. set \"Rings number\" 3\n"
    "  tick KIND WHAT       tick a category (and so its numbers) or a number\n"
    "  untick KIND WHAT     untick it\n"
    "  replies [N]          print the last N replies sent or tried (20)\n"
    "\n"
    "KIND is main or second. The configuration is in\n"
    "${XDG_CONFIG_HOME:-$HOME/.config}/vantorel/, the reply log in\n"
    "${XDG_STATE_HOME:-$HOME/.local/state}/vantorel/.\n";

int usage() {
  std::fputs(kUsage, stderr);
  return kUsageError;
}

bool is(const char* argument, const char* command) {
  return std::strcmp(argument, command) == 0;
}

}  // namespace

// argv[1] picks the command. run and replies get the arguments shifted by one, so their argv[0] is
// the command word, and they check their own counts. show, set and tick/untick match only with
// exactly their argument count, so "set NAME" without a value falls through to usage.
int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const char* command = argv[1];
  if (is(command, "run")) return runCommand(argc - 1, argv + 1);
  if (is(command, "replies")) return repliesCommand(argc - 1, argv + 1);
  if (is(command, "show") && argc == 2) return showCommand();
  if (is(command, "set") && argc == 4) return setCommand(argv[2], argv[3]);
  // tick and untick share one handler; the flag is true for tick.
  if ((is(command, "tick") || is(command, "untick")) && argc == 4)
    return tickCommand(is(command, "tick"), argv[2], argv[3]);
  // Help goes to stdout with status 0, unlike a command line that matches nothing, which goes to
  // stderr with kUsageError.
  if (is(command, "help") || is(command, "--help") || is(command, "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return usage();
}
