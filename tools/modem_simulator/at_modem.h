// The AT side of the simulated modem: the state one modem has (its call, the
// SMS mode, messages being reassembled) and one session per connection that
// cuts the bytes into command lines and answers them. No sockets here, so
// the tests drive it with strings.
#pragma once

#include <functional>
#include <string>

#include "tools/modem_simulator/sms_assembler.h"

class AtModem {
 public:
  struct Hooks {
    // A whole message was submitted (all its parts, when it had several).
    std::function<void(const WholeSms&)> sent;
    // Something worth a line in the log: a refused line, a bad PDU.
    std::function<void(const std::string&)> log;
    // The terminal answered the ringing call (ATA).
    std::function<void()> answered;
  };
  enum class CallState { kIdle, kRinging, kActive };

  explicit AtModem(Hooks hooks) : hooks_(std::move(hooks)) {}

  // The steps of an incoming call. Each returns the unsolicited result
  // codes to send to the terminal, or "" when there is nothing to say.
  // The number shows in +CLIP and +CLCC from the next ring on.
  void callerId(const std::string& number);
  std::string ring();
  // The call ends from the far side: NO CARRIER, and +CLCC lists nothing.
  std::string end();
  CallState callState() const { return call_; }
  // While set, every AT+CMGS is refused as the network would refuse it
  // (+CMS ERROR: 500) and nothing reaches the outbox: the sender's
  // failure path.
  void setRefuseSms(bool refuse) { refuseSms_ = refuse; }
  // While set, every AT+CMGS body goes unanswered, as on a modem that
  // hangs: the sender must not wait for it.
  void setStallSms(bool stall) { stallSms_ = stall; }
  const std::string& callNumber() const { return number_; }

 private:
  friend class AtSession;

  Hooks hooks_;
  CallState call_ = CallState::kIdle;
  std::string number_;
  bool pduMode_ = true;
  std::string charset_ = "IRA";
  int cregMode_ = 0, cgregMode_ = 0, copsFormat_ = 0, cmeeMode_ = 0;
  unsigned nextReference_ = 1;
  bool refuseSms_ = false;
  bool stallSms_ = false;
  SmsAssembler assembler_;
};

// One connection to the modem. Commands end with CR (or LF); after
// AT+CMGS the body runs to Ctrl-Z (send) or Esc (cancel).
class AtSession {
 public:
  explicit AtSession(AtModem* modem) : modem_(modem) {}
  // Takes bytes as they come and returns the bytes to answer.
  std::string input(const char* data, size_t size);

 private:
  enum class Result { kOk, kError };
  void line(const std::string& text, std::string* reply);
  // One command of a line; appends its information lines to `info`.
  Result basic(char command, const std::string& argument, std::string* info);
  Result extended(const std::string& command, std::string* info);
  void body(char terminator, std::string* reply);

  // Longer lines are refused whole rather than cut into two commands.
  static constexpr size_t kMaxLine = 1024;
  AtModem* modem_;
  std::string buffer_;
  bool overflow_ = false;
  bool echo_ = false;
  // Set between AT+CMGS and the end of its body.
  bool inBody_ = false;
  bool bodyStart_ = false;
  bool bodyPdu_ = true;
  size_t bodyLength_ = 0;
  std::string bodyDestination_;
};
