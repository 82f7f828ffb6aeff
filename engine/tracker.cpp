/*
 * Tracks one incoming call at a time from radio notifications. onNotify, the registered notify
 * callback, evaluates the caller on each caller-identification code. It counts rings and arms
 * IDT_REPLY once the count passes the setting, and on connect or end it resets the state.
 * onReplyTimer sends only while the timer is still marked armed. Both take the process call lock,
 * so callState is changed by one handler at a time.
 */
#include "engine/tracker.h"

#include <cstring>

#include "engine/rules.h"
#include "engine/sender.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "platform/thread.h"
#include "platform/timer.h"

CallState callState;
plat::HRIL radioHandle;
plat::HWND mainWindow;

void resetCallState() {
  std::memset(&callState, 0, sizeof callState);
  radioHandle = nullptr;
  mainWindow = nullptr;
}

namespace {

// Holds the process lock for one handler from its first step to its last.
struct CallLock {
  // The lock is taken in the constructor and released in the destructor, so every return path of a
  // handler releases it.
  CallLock() { plat::EnterCallLock(); }
  ~CallLock() { plat::LeaveCallLock(); }
  CallLock(const CallLock&) = delete;
  CallLock& operator=(const CallLock&) = delete;
};

bool isCallerIdentification(uint32_t code) {
  // Checks the class byte and the low byte. kCallerIdCode, 0x00080001, gives 0x08 and 0x01.
  return ((code >> 16) & 0xFFu) == 0x08u && (code & 0xFFu) == 0x01u;
}

void armReplyTimer() {
  // SetTimer with the same window and id replaces the running timer, so each further qualifying
  // ring restarts the kReplyDelayMs wait.
  plat::SetTimer(mainWindow, IDT_REPLY, kReplyDelayMs);
  callState.replyTimerArmed = true;
}

void cancelReplyTimer() {
  plat::KillTimer(mainWindow, IDT_REPLY);
  callState.replyTimerArmed = false;
}

// Overwrites the number with a single space.
void forgetLastReplied() { copyText(callState.lastRepliedNumber, u" "); }

// Once a call is over its caller is no one's: a later call whose records
// carry no identification must not be answered to this number.
void forgetCaller() {
  callState.callerNumber[0] = 0;
  callState.eligible = false;
  callState.useSecond = false;
}

}  // namespace

void readCallerNumber(const void* payload, uint32_t size,
                      char16_t (&number)[kCallerNumberCapacity]) {
  const auto* bytes = static_cast<const uint8_t*>(payload);
  size_t n = 0;
  // Units are read little-endian from the fixed offset while two bytes remain. For example, with
  // size equal to the offset plus 5, two units are read and the fifth byte is left. At most 23
  // units are kept, and a zero unit ends the number early.
  if (bytes != nullptr) {
    // Byte by byte: the payload carries no alignment promise.
    for (uint32_t at = plat::RILREMOTEPARTYINFO_ADDRESS_OFFSET;
         at + 1 < size && n + 1 < kCallerNumberCapacity;
         at += 2) {
      const char16_t unit =
          static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
      if (unit == 0) break;
      number[n++] = unit;
    }
  }
  number[n] = 0;
}

void onNotify(uint32_t code, const void* payload, uint32_t size,
              uint32_t /*param*/) {
  CallLock lock;

  // The outcome is stored before the size switch, so later rings of this call see it. The switch
  // still runs for this same notification.
  if (isCallerIdentification(code)) {
    readCallerNumber(payload, size, callState.callerNumber);
    const RuleOutcome outcome =
        evaluateCaller(callState.callerNumber, replySettings, numberTable);
    callState.eligible = outcome.eligible;
    callState.useSecond = outcome.useSecond;
  }

  switch (size) {
    // A new caller record starts the count over and drops any pending reply.
    case plat::RILREMOTEPARTYINFO_SIZE:
      callState.ringCount = 0;
      cancelReplyTimer();
      break;
    case plat::RILRINGINFO_SIZE:
      // Saturate rather than overflow on an endless stream of rings.
      if (callState.ringCount < INT32_MAX) ++callState.ringCount;
      // For example, with ringsBeforeReply at 2 the third ring arms the timer; with 0 the first
      // ring does. Each later ring arms it again.
      if (callState.ringCount > replySettings.ringsBeforeReply &&
          callState.eligible)
        armReplyTimer();
      break;
    case plat::RILCONNECTINFO_SIZE:
      callState.ringCount = 0;
      cancelReplyTimer();
      // Connect also clears the caller and the ring count, so neither the timer nor the
      // empty-payload case below sends anything for this call.
      forgetLastReplied();
      forgetCaller();
      break;
    // A notification with no payload, after at least one ring, sends one reply for each cancel
    // flag that is set, the main text first. With both flags set, two replies go out.
    case 0:
      cancelReplyTimer();
      forgetLastReplied();
      if (callState.ringCount != 0) {
        if (replySettings.replyOnCancel != 0) {
          callState.useSecond = false;
          sendReply();
        }
        if (replySettings.secondReplyOnCancel != 0) {
          callState.useSecond = true;
          sendReply();
        }
      }
      callState.ringCount = 0;
      forgetCaller();
      break;
    default:
      break;
  }
}

// Command results are ignored.
void onResult(uint32_t, plat::HRESULT, const void*, uint32_t, uint32_t) {}

void onReplyTimer() {
  CallLock lock;
  // An expiry already queued when cancelReplyTimer ran finds the flag cleared and sends nothing.
  if (!callState.replyTimerArmed) return;
  // The timer is cancelled before sending so that it does not fire again for the same call.
  cancelReplyTimer();
  sendReply();
}

plat::HRESULT registerWithRadio() {
  return plat::RIL_Initialize(kRadioPortIndex, onResult, onNotify,
                              plat::RIL_NCLASS_ALL, kRadioCallbackParam,
                              &radioHandle);
}

uint32_t watcherThread(void* /*unused*/) {
  registerWithRadio();
  // The thread stays alive after registration; the loop has no exit.
  for (;;) plat::Sleep(100);
}
