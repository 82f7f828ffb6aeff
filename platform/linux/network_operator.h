// The operator of the network the phone is registered with, as ModemManager
// reports it: its country is the home region of the numbers. Without GLib
// in the header, for the daemon.
#pragma once

#include <string>

namespace linux_modem {

// The 3GPP operator code (country and network, "26201") of the modem with
// the lowest number that reports one; empty while none is registered. Loop
// thread.
std::string operatorCode();

// `changed` runs on the loop whenever operatorCode() changes, from the next
// change on. Loop thread.
void followOperator(void (*changed)());

// For a command that runs no loop: asks ModemManager once, without starting
// it, for the same code; empty without a system bus or a registered modem.
std::string operatorCodeNow();

}  // namespace linux_modem
