// A word to the user after each reply: a desktop notification (while
// Notify is 1) and a line in the reply log; and `vantoreld replies`.
#pragma once

// Hands the SMS service the daemon's part of each reply. Before the loop.
void reportReplies();

// Notify= of the configuration just loaded. Loop thread.
void setNotifying(bool on);

// `vantoreld replies [N]`: argv[0] is "replies". Returns the exit status.
int repliesCommand(int argc, char** argv);
