// Whatever a terminal sends the simulated modem, in whatever pieces: lines,
// PDUs after AT+CMGS, text mode. The session must answer without reading
// past what it was given, and every message it reports must be whole text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/modem_simulator/at_modem.h"
#include "platform/common/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  AtModem modem(AtModem::Hooks{
      [](const WholeSms& sms) {
        // The outbox converts every message; it must cope with any units.
        volatile size_t n = utf8FromUtf16(sms.text).size();
        (void)n;
      },
      nullptr, nullptr});
  AtSession session(&modem);
  // The first byte chooses the piece size, so the same bytes also arrive
  // split at every kind of place.
  const size_t piece = 1 + data[0] % 64;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  size_t left = size - 1;
  while (left > 0) {
    const size_t n = left < piece ? left : piece;
    session.input(bytes, n);
    // A call step between pieces, as the simulator may play one any time.
    switch (bytes[0] & 0x7) {
      case 0: modem.callerId("+4917012345678"); break;
      case 1: modem.ring(); break;
      case 2: modem.end(); break;
      default: break;
    }
    bytes += n;
    left -= n;
  }
  return 0;
}
