/*
 * Keeps the phone window's call state and turns button presses into step lists for the player.
 * Each press first checks enabled() against the current state. An accepted press calls start(),
 * which records the state during the play, the state to take when it ends, and the play number
 * returned by play_. finished() applies the later state only for the latest play number, and
 * recordSent() counts rings while ringing.
 */
#include "tools/phone_call_machine.h"

#include <utility>

#include "platform/radio.h"
#include "tools/emulator_command.h"

namespace {

const char kEllipsis[] = "\xE2\x80\xA6";

// A field that is not a number gets a word on what it takes.
bool readField(const std::string& text, const char* what, uint32_t max,
               uint32_t* value, PhoneUpdate* refused) {
  // parseDecimal decides both the format and the upper bound. On refusal only the status is set;
  // the caller names the box.
  if (parseDecimal(text, max, value)) return true;
  refused->status = std::string(what) + ": a number from 0 to " +
                    std::to_string(max) + ", please.";
  return false;
}

}  // namespace

PhoneCallMachine::PhoneCallMachine(Play play) : play_(std::move(play)) {}

bool PhoneCallMachine::enabled(PhoneButton button) const {
  switch (button) {
    case PhoneButton::kCall:
    case PhoneButton::kPlay:
      return state_ == CallState::kIdle;
    case PhoneButton::kAnswer:
    case PhoneButton::kReject:
    case PhoneButton::kLeaveRinging:
      return state_ == CallState::kRinging;
    case PhoneButton::kEndCall:
      // kPlaying enables no button, so a script plays to its end before any press counts.
      return state_ == CallState::kConnected || state_ == CallState::kSilent;
  }
  return false;
}

void PhoneCallMachine::start(std::vector<CallStep> steps, CallState during,
                             CallState after) {
  state_ = during;
  afterPlay_ = after;
  // Every start replaces current_, so finished() for an earlier play is ignored. For example,
  // after Answer while ringing, the ring play's end carries a stale number.
  current_ = play_(std::move(steps));
}

PhoneUpdate PhoneCallMachine::call(const CallForm& form) {
  PhoneUpdate update;
  if (!enabled(PhoneButton::kCall)) return update;
  CallOptions options;
  options.number = form.number;
  if (!readField(form.rings, "Rings", kMaxRings, &options.rings, &update)) {
    update.badField = CallField::kRings;
    return update;
  }
  if (!readField(form.intervalMs, "Interval", 0xFFFFFFFFu, &options.intervalMs,
                 &update)) {
    update.badField = CallField::kInterval;
    return update;
  }
  if (!readField(form.givesUpAfterMs, "Gives up after", 0xFFFFFFFFu,
                 &options.outcomeAfterMs, &update)) {
    update.badField = CallField::kGivesUp;
    return update;
  }
  // Nobody answers: the caller gives up that long after the last ring.
  options.outcome = CallOutcome::kReject;
  rings_ = options.rings;
  ringsSent_ = 0;
  // After the ring play the state returns to kIdle, which finished() reports as the caller giving
  // up.
  start(buildCall(options), CallState::kRinging, CallState::kIdle);
  update.status = "Calling from " + options.number + kEllipsis;
  return update;
}

PhoneUpdate PhoneCallMachine::answer() {
  if (!enabled(PhoneButton::kAnswer)) return {};
  // Sends one undelayed connect record with a zero-filled payload of RILCONNECTINFO_SIZE bytes.
  // The state is kConnected both during and after.
  start({CallStep{0, kConnectCode,
                  std::vector<uint8_t>(plat::RILCONNECTINFO_SIZE, 0), 0}},
        CallState::kConnected, CallState::kConnected);
  return {"Answered: the call is connected. End call hangs up."};
}

PhoneUpdate PhoneCallMachine::reject() {
  if (!enabled(PhoneButton::kReject)) return {};
  start({CallStep{0, kCallEndCode, {}, 0}}, CallState::kIdle, CallState::kIdle);
  return {"Rejected."};
}

PhoneUpdate PhoneCallMachine::leaveRinging() {
  if (!enabled(PhoneButton::kLeaveRinging)) return {};
  // With no steps, the ring steps still queued are dropped and no call-end record goes out until
  // End call.
  start({}, CallState::kSilent, CallState::kSilent);
  return {"The rings stopped without an end. End call ends the call."};
}

PhoneUpdate PhoneCallMachine::endCall() {
  if (!enabled(PhoneButton::kEndCall)) return {};
  start({CallStep{0, kCallEndCode, {}, 0}}, CallState::kIdle, CallState::kIdle);
  return {"The call ended."};
}

PhoneUpdate PhoneCallMachine::playScript(const std::string& path,
                                         const LoadScript& load) {
  if (!enabled(PhoneButton::kPlay)) return {};
  if (path.empty())
    return {std::string("Choose a call script first (Browse") + kEllipsis +
            ")."};
  std::vector<CallStep> steps;
  std::string error;
  if (!load(path, &steps, &error))
    return {"The script was not played: " + error + "."};
  start(std::move(steps), CallState::kPlaying, CallState::kIdle);
  return {std::string("Playing the script") + kEllipsis};
}

PhoneUpdate PhoneCallMachine::recordSent(const SentRecord& record) {
  // The program tells a ring by its size; so does the count.
  if (!record.delivered || record.payload.size() != plat::RILRINGINFO_SIZE ||
      state_ != CallState::kRinging)
    return {};
  ++ringsSent_;
  return {"Ringing: " + std::to_string(ringsSent_) + " of " +
          std::to_string(rings_) + ". Answer, Reject or Leave ringing?"};
}

PhoneUpdate PhoneCallMachine::finished(uint64_t play, bool allDelivered) {
  if (play != current_) return {};  // replaced by a later press
  const CallState before = state_;
  // An undelivered record returns the machine to kIdle whatever afterPlay_ holds, so Call is
  // enabled again.
  if (!allDelivered) {
    state_ = CallState::kIdle;
    return {
        "No running program took the record. Start the program, press "
        "ACTIVATE, then try again."};
  }
  state_ = afterPlay_;
  // The status depends on the state before the end. After Answer (kConnected) nothing new is said,
  // so the line keeps its Answered text.
  if (before == CallState::kRinging)
    return {"Nobody answered; the caller gave up."};
  if (before == CallState::kPlaying) return {"The script was played."};
  return {};
}
