// The connection to ModemManager shared by the radio layer and the SMS
// service: one object manager on the system bus, watched on the main loop.
// Internal to platform/linux (it exposes GLib types).
#pragma once

#include <libmm-glib.h>

namespace linux_modem {

// What the radio layer wants to hear about modems. Both run on the loop.
struct VoiceWatcher {
  void (*voiceAppeared)(MMObject* modem, MMModemVoice* voice);
  void (*modemGone)(const char* modemPath);
};

// Connects once, on the main loop, however often and from whichever thread
// it is called. Modems already there and those that come later are reported
// to `watcher` (which may be null when only the SMS service is used).
void startSession(const VoiceWatcher* watcher);

// The radio layer names the modem of the call it announces; the reply to
// that call leaves on the same modem. Loop thread.
void noteCallModem(const char* modemPath);

// A new reference to the Messaging interface for a reply: the modem of the
// last announced call when it has one, else the modem with the lowest number
// that has one, else null. Any thread.
MMModemMessaging* messagingForReply();

// The system bus connection of the session, or null before it is up.
GDBusConnection* sessionConnection();

}  // namespace linux_modem
