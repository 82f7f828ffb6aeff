// Puts the parts of a concatenated SMS back together, so the outbox holds
// one record per message as the sender wrote it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "tools/modem_simulator/sms_pdu.h"

struct WholeSms {
  std::string destination;
  std::u16string text;
};

class SmsAssembler {
 public:
  // Takes one submitted PDU. Returns true with the message in `whole` when
  // it stands alone or was its last missing part. A part sent again
  // replaces the earlier copy.
  bool add(const SubmittedSms& part, WholeSms* whole);
  // Messages still waiting for parts, for the log at the end.
  size_t pending() const { return pending_.size(); }

 private:
  struct Key {
    std::string destination;
    uint16_t reference;
    uint8_t count;
    bool operator==(const Key& o) const {
      return destination == o.destination && reference == o.reference &&
             count == o.count;
    }
  };
  struct Pending {
    Key key;
    std::map<uint8_t, std::u16string> parts;
  };
  // Bounded, so a sender that never finishes cannot grow it without end;
  // the oldest unfinished message is dropped first.
  static constexpr size_t kMaxPending = 32;
  std::deque<Pending> pending_;
};
