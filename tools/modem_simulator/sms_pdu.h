// Reads an SMS-SUBMIT as a terminal hands it to the modem in PDU mode: the
// service centre's address, then the message itself.
#pragma once

#include <cstdint>
#include <string>

struct SubmittedSms {
  std::string destination;  // digits, with "+" for an international number
  std::u16string text;      // the user data without its header, as UTF-16
  uint8_t messageReference = 0;
  // A part of a longer message: all zero when the message stands alone.
  uint16_t concatReference = 0;
  uint8_t partCount = 0;
  uint8_t partNumber = 0;
};

// `hex` is the whole PDU as the terminal sent it; `tpduLength` the length
// it announced in AT+CMGS=<length>, which leaves out the service centre's
// address. Returns false and says why in `error` on any malformed or
// inconsistent PDU; nothing is ever read past the data.
bool decodeSubmitPdu(const std::string& hex, size_t tpduLength,
                     SubmittedSms* sms, std::string* error);
