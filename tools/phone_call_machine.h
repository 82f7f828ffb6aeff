// What the phone window's call is doing, which buttons a person may press
// then, what each press sends and what the line below the buttons says. The
// window feeds it the presses and the player's news and shows the result;
// plain C++, so that the behaviour is tested natively.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/call_player.h"
#include "tools/callscript.h"

enum class CallState { kIdle, kRinging, kConnected, kSilent, kPlaying };

enum class PhoneButton {
  kCall,
  kAnswer,
  kReject,
  kLeaveRinging,
  kEndCall,
  kPlay
};

// A call as the boxes hold it, UTF-8.
struct CallForm {
  std::string number;
  std::string rings;
  std::string intervalMs;
  std::string givesUpAfterMs;
};

enum class CallField { kNone, kRings, kInterval, kGivesUp };

// What the window shows after an event.
struct PhoneUpdate {
  std::string status;  // the line's new text (UTF-8); empty: it stays
  CallField badField = CallField::kNone;  // a Call refused for this box
};

class PhoneCallMachine {
 public:
  // Replaces whatever the player still had to send with `steps`; returns
  // the number that the player's onFinished gives for them.
  using Play = std::function<uint64_t(std::vector<CallStep> steps)>;
  // Reads the call script at `path` (UTF-8); false, with the reason, when
  // it cannot be read or a line is bad.
  using LoadScript =
      std::function<bool(const std::string& path, std::vector<CallStep>* steps,
                         std::string* error)>;

  static constexpr uint32_t kMaxRings = 1000;

  explicit PhoneCallMachine(Play play);

  CallState state() const { return state_; }
  bool enabled(PhoneButton button) const;

  // The presses. A button that is not enabled does nothing.
  PhoneUpdate call(const CallForm& form);
  PhoneUpdate answer();
  PhoneUpdate reject();
  PhoneUpdate leaveRinging();
  PhoneUpdate endCall();
  PhoneUpdate playScript(const std::string& path, const LoadScript& load);

  // The player's news, on the window's thread.
  PhoneUpdate recordSent(const SentRecord& record);
  PhoneUpdate finished(uint64_t play, bool allDelivered);

 private:
  void start(std::vector<CallStep> steps, CallState during, CallState after);

  Play play_;
  CallState state_ = CallState::kIdle;
  uint64_t current_ = 0;                    // the play whose end counts
  CallState afterPlay_ = CallState::kIdle;  // the state once it has ended
  uint32_t rings_ = 0;
  uint32_t ringsSent_ = 0;
};
