// The one GLib main loop of the Linux program, presented without GLib: the
// radio, the SMS service and the window timers all run on it, so whoever
// runs the loop also receives every notification and timer expiry.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace linux_loop {

// Where window timer expiries go: there are no windows on Linux, so the
// program names one function that plays the window procedure's WM_TIMER.
using TimerHandler = void (*)(plat::HWND window, uintptr_t timerId);
void setTimerHandler(TimerHandler handler);

// Hands `work` to the loop from any thread; it runs on the loop's thread
// once the loop runs, in the order of the calls. Returns false when it
// could not be handed over.
bool post(void (*work)());

// Runs the loop on the calling thread until SIGTERM or SIGINT arrives or
// quit() is called; returns the signal's number, or 0 after quit().
int runUntilSignal();
// Ends runUntilSignal from a callback of the loop. A status other than 0
// says the program cannot go on (its system bus is gone, say) and should
// end with that status, so that a service manager starts it again.
void quit(int status = 0);
// The status the program ends with after runUntilSignal: the one given to
// quit(), 0 after a signal.
int exitStatus();

}  // namespace linux_loop
