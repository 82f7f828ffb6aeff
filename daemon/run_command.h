// `vantoreld run`: watches calls through ModemManager and replies while
// "Activate" is 1, in the foreground, until SIGTERM or SIGINT.
#pragma once

// argv[0] is the word "run"; it takes no further arguments. Returns the
// process's exit status.
int runCommand(int argc, char** argv);
