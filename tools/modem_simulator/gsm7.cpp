/*
 * Decodes GSM 7-bit text, either as septets packed into octets or as one septet per byte. Both
 * entry points hand decodeSeptets a callable that yields the septet at a given index. The escape
 * handling and the lookups in the default and extension tables therefore live in one loop.
 */
#include "tools/modem_simulator/gsm7.h"

namespace {

// The default alphabet, indexed by septet value; every index from 0 to 127 has a character, so any
// masked septet can be looked up.
constexpr char16_t kDefault[128] = {
    u'@',    u'\u00A3', u'$',     u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9',
    u'\u00EC', u'\u00F2', u'\u00C7', u'\n',   u'\u00D8', u'\u00F8', u'\r',
    u'\u00C5', u'\u00E5', u'\u0394', u'_',    u'\u03A6', u'\u0393', u'\u039B',
    u'\u03A9', u'\u03A0', u'\u03A8', u'\u03A3', u'\u0398', u'\u039E', u'\u00A0',
    u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9', u' ',    u'!',    u'"',
    u'#',    u'\u00A4', u'%',     u'&',     u'\'',    u'(',     u')',
    u'*',    u'+',     u',',     u'-',     u'.',     u'/',     u'0',
    u'1',    u'2',     u'3',     u'4',     u'5',     u'6',     u'7',
    u'8',    u'9',     u':',     u';',     u'<',     u'=',     u'>',
    u'?',    u'\u00A1', u'A',    u'B',     u'C',     u'D',     u'E',
    u'F',    u'G',     u'H',     u'I',     u'J',     u'K',     u'L',
    u'M',    u'N',     u'O',     u'P',     u'Q',     u'R',     u'S',
    u'T',    u'U',     u'V',     u'W',     u'X',     u'Y',     u'Z',
    u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7', u'\u00BF', u'a',
    u'b',    u'c',     u'd',     u'e',     u'f',     u'g',     u'h',
    u'i',    u'j',     u'k',     u'l',     u'm',     u'n',     u'o',
    u'p',    u'q',     u'r',     u's',     u't',     u'u',     u'v',
    u'w',    u'x',     u'y',     u'z',     u'\u00E4', u'\u00F6', u'\u00F1',
    u'\u00FC', u'\u00E0'};

constexpr uint8_t kEscape = 0x1B;

// The extension table's characters; 0 where it has none.
char16_t extension(uint8_t septet) {
  switch (septet) {
    case 0x0A: return u'\f';
    case 0x14: return u'^';
    case 0x28: return u'{';
    case 0x29: return u'}';
    case 0x2F: return u'\\';
    case 0x3C: return u'[';
    case 0x3D: return u'~';
    case 0x3E: return u']';
    case 0x40: return u'|';
    case 0x65: return u'\u20AC';
    default: return 0;
  }
}

// `next(i)` must return the septet at index i as a value below 128; the loop may call it for i and
// then i + 1 when an escape pairs with the code after it.
template <typename Next>
std::u16string decodeSeptets(size_t count, Next next) {
  std::u16string text;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t septet = next(i);
    if (septet != kEscape) {
      text += kDefault[septet];
    } else if (i + 1 == count) {
      text += u' ';
    } else {
      // The escape and the code it selects count as two septets of `count`, so "\x1B\x65" gives
      // one character from two septets.
      const uint8_t code = next(++i);
      const char16_t c = extension(code);
      // A code the extension table lacks reads as the default table's.
      text += c != 0 ? c : code == kEscape ? u' ' : kDefault[code];
    }
  }
  return text;
}

}  // namespace

bool decodeGsm7(const uint8_t* data, size_t size, size_t firstSeptet,
                size_t count, std::u16string* out) {
  // The septets occupy bits [firstSeptet * 7, endBit), so 8 septets from septet 0 need exactly 56
  // bits, which is 7 octets.
  const size_t endBit = (firstSeptet + count) * 7;
  // The first two tests bound each term by the data's bit count, so a value large enough to wrap
  // the product is still refused.
  if (firstSeptet > size * 8 || count > size * 8 || endBit > size * 8)
    return false;
  *out = decodeSeptets(count, [&](size_t i) {
    const size_t bit = (firstSeptet + i) * 7;
    const size_t octet = bit / 8;
    // Septet i may start anywhere in an octet: septet 1 starts at bit 7, that is octet 0 with
    // shift 7.
    const unsigned shift = bit % 8;
    unsigned value = data[octet] >> shift;
    // With shift 0 or 1 all seven bits lie in one octet. A larger shift takes its high bits from
    // the next octet: for shift 7 that is data[0] >> 7 | data[1] << 1.
    if (shift > 1 && octet + 1 < size) value |= data[octet + 1] << (8 - shift);
    return static_cast<uint8_t>(value & 0x7F);
  });
  return true;
}

std::u16string decodeGsm7Unpacked(const std::string& septets) {
  return decodeSeptets(septets.size(), [&](size_t i) {
    // The top bit of each byte is dropped, so a byte of 0x80 + x reads as septet x.
    return static_cast<uint8_t>(septets[i] & 0x7F);
  });
}
