/*
 * Turns the hex text of a PDU-mode SMS-SUBMIT into a SubmittedSms. decodeSubmitPdu converts the
 * hex to octets and walks them with a bounds-checked Reader in the PDU's order: service centre
 * address (skipped), first octet, message reference, destination via readAddress, protocol
 * identifier, coding scheme via readAlphabet, validity period (skipped), user data length and user
 * data. readConcatenation scans a user data header for part numbering, and the text after the
 * header is decoded by alphabet. Every failure sets error and leaves sms untouched.
 */
#include "tools/modem_simulator/sms_pdu.h"

#include <vector>

#include "tools/modem_simulator/gsm7.h"

namespace {

enum class Alphabet { kGsm7, kEightBit, kUcs2 };

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two digits make one octet, high digit first, so "4a" gives 0x4A. The error names the offset of
// the bad pair's first digit, and octets are appended to whatever bytes already holds.
bool fromHex(const std::string& hex, std::vector<uint8_t>* bytes,
             std::string* error) {
  if (hex.size() % 2 != 0) {
    *error = "odd number of hex digits";
    return false;
  }
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexValue(hex[i]), lo = hexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      *error = "not a hex digit at " + std::to_string(i);
      return false;
    }
    bytes->push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

// Walks the octets and refuses to step past them.
class Reader {
 public:
  // Holds a reference, so the vector must outlive the Reader; pos_ never passes the vector's size.
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool take(size_t n, const uint8_t** at) {
    // Comparing with the bytes left, rather than computing pos_ + n, cannot overflow even for a
    // huge n.
    if (n > bytes_.size() - pos_) return false;
    *at = bytes_.data() + pos_;
    pos_ += n;
    return true;
  }
  bool byte(uint8_t* value) {
    const uint8_t* at = nullptr;
    if (!take(1, &at)) return false;
    *value = *at;
    return true;
  }
  size_t left() const { return bytes_.size() - pos_; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

bool readAddress(Reader* in, std::string* number, std::string* error) {
  uint8_t digits = 0, type = 0;
  if (!in->byte(&digits) || !in->byte(&type)) {
    *error = "destination address cut short";
    return false;
  }
  if (digits > 20) {
    *error = "destination address of " + std::to_string(digits) + " digits";
    return false;
  }
  const uint8_t* at = nullptr;
  // Digits are packed two per octet, so 11 digits occupy 6 octets, with the last high half as
  // filler.
  if (!in->take((digits + 1) / 2, &at)) {
    *error = "destination digits cut short";
    return false;
  }
  const unsigned typeOfNumber = (type >> 4) & 0x7;
  if (typeOfNumber == 5) {  // alphanumeric: GSM 7-bit septets
    std::u16string name;
    // digits counts semi-octets, so 14 of them are 7 octets, 56 bits, 8 septets: 14 * 4 / 7.
    // Characters outside ASCII become '?'.
    if (!decodeGsm7(at, (digits + 1) / 2, 0, digits * 4 / 7, &name)) {
      *error = "alphanumeric address cut short";
      return false;
    }
    for (char16_t c : name) *number += c < 0x80 ? static_cast<char>(c) : '?';
    return true;
  }
  if (typeOfNumber == 1) *number = "+";
  static const char kDigits[] = "0123456789*#abc";
  for (unsigned i = 0; i < digits; ++i) {
    // Even indices take the low nibble and odd ones the high, so octet 0x21 reads as digit 1 then
    // digit 2.
    const unsigned nibble = i % 2 == 0 ? at[i / 2] & 0x0F : at[i / 2] >> 4;
    // 0xF never reaches kDigits. It is accepted only as the unread high nibble after an odd count.
    if (nibble == 0x0F) {
      *error = "filler inside the destination digits";
      return false;
    }
    *number += kDigits[nibble];
  }
  return true;
}

// For example, 0x08 is group 0 with bits 2–3 equal to 2, so UCS-2; 0x0C has those bits equal to 3,
// which is reserved. High nibbles 8 to B are reserved groups.
bool readAlphabet(uint8_t dcs, Alphabet* alphabet, std::string* error) {
  switch (dcs >> 4) {
    case 0x0: case 0x1: case 0x2: case 0x3:  // general data coding
    case 0x4: case 0x5: case 0x6: case 0x7:  // the same, marked for deletion
      if (dcs & 0x20) {
        *error = "compressed text is not supported";
        return false;
      }
      switch ((dcs >> 2) & 0x3) {
        case 0: *alphabet = Alphabet::kGsm7; return true;
        case 1: *alphabet = Alphabet::kEightBit; return true;
        case 2: *alphabet = Alphabet::kUcs2; return true;
        default: break;
      }
      break;
    case 0xC: case 0xD: *alphabet = Alphabet::kGsm7; return true;
    case 0xE: *alphabet = Alphabet::kUcs2; return true;
    case 0xF:
      *alphabet = dcs & 0x04 ? Alphabet::kEightBit : Alphabet::kGsm7;
      return true;
    default: break;
  }
  *error = "reserved data coding scheme " + std::to_string(dcs);
  return false;
}

// Finds a concatenation element in the user data header; an element that
// contradicts itself (part 0, or past the count) is ignored, so the part
// reads as a message of its own.
void readConcatenation(const uint8_t* header, size_t size, SubmittedSms* sms) {
  // Walks identifier, length, value elements. An element whose length runs past the header stops
  // the walk, and elements with other identifiers are stepped over. A later valid concatenation
  // element overrides an earlier one.
  for (size_t i = 0; i + 2 <= size;) {
    const uint8_t id = header[i], length = header[i + 1];
    const uint8_t* value = header + i + 2;
    if (length > size - i - 2) return;
    uint16_t reference = 0;
    uint8_t count = 0, number = 0;
    // Identifier 0x00 carries an 8-bit reference and 0x08 a 16-bit big-endian one. A wrong length
    // for either leaves count zero, so the element is ignored.
    if (id == 0x00 && length == 3) {
      reference = value[0];
      count = value[1];
      number = value[2];
    } else if (id == 0x08 && length == 4) {
      reference = static_cast<uint16_t>(value[0] << 8 | value[1]);
      count = value[2];
      number = value[3];
    }
    if (count != 0 && number != 0 && number <= count) {
      sms->concatReference = reference;
      sms->partCount = count;
      sms->partNumber = number;
    }
    i += 2 + length;
  }
}

}  // namespace

bool decodeSubmitPdu(const std::string& hex, size_t tpduLength,
                     SubmittedSms* sms, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!fromHex(hex, &bytes, error)) return false;
  Reader in(bytes);
  uint8_t smscLength = 0;
  const uint8_t* skipped = nullptr;
  // The service centre address is skipped whole; its length octet counts only the octets after it.
  if (!in.byte(&smscLength) || !in.take(smscLength, &skipped)) {
    *error = "service centre address cut short";
    return false;
  }
  // The announced length covers everything after the service centre address, so it must equal what
  // is left exactly.
  if (in.left() != tpduLength) {
    *error = "the message has " + std::to_string(in.left()) +
             " octets, the command announced " + std::to_string(tpduLength);
    return false;
  }
  SubmittedSms out;
  uint8_t first = 0;
  // The low two bits must be 01. Bit 6 flags a user data header, and bits 3 and 4 choose the
  // validity period format.
  if (!in.byte(&first) || (first & 0x03) != 0x01) {
    *error = "not an SMS-SUBMIT";
    return false;
  }
  const unsigned validityFormat = (first >> 3) & 0x3;
  const bool hasHeader = first & 0x40;
  uint8_t pid = 0, dcs = 0, udl = 0;
  if (!in.byte(&out.messageReference)) {
    *error = "message reference missing";
    return false;
  }
  if (!readAddress(&in, &out.destination, error)) return false;
  Alphabet alphabet = Alphabet::kGsm7;
  if (!in.byte(&pid) || !in.byte(&dcs)) {
    *error = "protocol identifier or coding scheme missing";
    return false;
  }
  if (!readAlphabet(dcs, &alphabet, error)) return false;
  // None, relative (one octet), enhanced or absolute (seven octets).
  static const size_t kValidityOctets[] = {0, 7, 1, 7};
  // validityFormat is two bits wide, so the index stays within the four entries.
  if (!in.take(kValidityOctets[validityFormat], &skipped) || !in.byte(&udl)) {
    *error = "validity period or user data length missing";
    return false;
  }
  const size_t maxLength = alphabet == Alphabet::kGsm7 ? 160 : 140;
  // Septets are packed into octets and rounded up: udl 160 gives 140 octets, udl 10 gives 9. The
  // other alphabets count octets directly.
  const size_t octets = alphabet == Alphabet::kGsm7 ? (udl * 7 + 7) / 8 : udl;
  if (udl > maxLength || octets != in.left()) {
    *error = "user data length " + std::to_string(udl) + " does not match " +
             std::to_string(in.left()) + " octets of data";
    return false;
  }
  const uint8_t* data = nullptr;
  // This take cannot fail, because octets equals what is left.
  in.take(octets, &data);

  size_t headerOctets = 0;
  if (hasHeader) {
    // data[0] is the header's own length, so the header spans data[0] + 1 octets; for example, 5
    // gives 6.
    if (octets == 0 || data[0] + 1u > octets) {
      *error = "user data header longer than the user data";
      return false;
    }
    headerOctets = data[0] + 1u;
    readConcatenation(data + 1, data[0], &out);
  }
  switch (alphabet) {
    case Alphabet::kGsm7: {
      // Header octets are counted in septets, rounded up to cover fill bits. For example, 6 octets
      // are 48 bits, which take 7 septets, so the text starts at septet 7 and runs udl - 7
      // septets.
      const size_t headerSeptets = (headerOctets * 8 + 6) / 7;
      if (headerSeptets > udl ||
          !decodeGsm7(data, octets, headerSeptets, udl - headerSeptets,
                      &out.text)) {
        *error = "user data header longer than the text";
        return false;
      }
      break;
    }
    case Alphabet::kUcs2:
      if ((octets - headerOctets) % 2 != 0) {
        *error = "UCS-2 text of an odd number of octets";
        return false;
      }
      // Each pair of octets is one big-endian UTF-16 unit.
      for (size_t i = headerOctets; i < octets; i += 2)
        out.text += static_cast<char16_t>(data[i] << 8 | data[i + 1]);
      break;
    case Alphabet::kEightBit:
      // Each octet becomes the UTF-16 unit of the same value.
      for (size_t i = headerOctets; i < octets; ++i) out.text += data[i];
      break;
  }
  *sms = std::move(out);
  error->clear();
  return true;
}
