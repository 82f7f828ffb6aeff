/*
 * Implements the shared send-side argument checks: openable for opening and checkSend for sending.
 * Each is a test of its arguments alone and keeps no state.
 */
#include "platform/common/sms_arguments.h"

namespace sms_arguments {

bool openable(const char16_t* protocol, uint32_t modes,
              const plat::SMS_HANDLE* handle, const plat::HANDLE* event) {
  if (protocol == nullptr || handle == nullptr || event == nullptr ||
      modes != plat::SMS_MODE_SEND)
    return false;
  const char16_t* expected = plat::SMS_MSGTYPE_TEXT;
  // Compares unit by unit; only an exact, case-sensitive match with SMS_MSGTYPE_TEXT, of the same
  // length, passes.
  for (; *protocol != 0 && *protocol == *expected; ++protocol, ++expected) {
  }
  return *protocol == *expected;
}

Fault checkSend(bool handleOpen, const plat::SMS_ADDRESS* destination,
                const uint8_t* data, uint32_t dataSize,
                const uint8_t* providerData, uint32_t providerDataSize,
                size_t* addressLength) {
  // The checks run in this order, so an unknown handle is reported before any bad argument.
  if (!handleOpen) return Fault::kHandle;
  if (destination == nullptr) return Fault::kArgument;
  // The address must end within its array and hold something.
  size_t length = 0;
  while (length < plat::SMS_MAX_ADDRESS_LENGTH &&
         destination->ptsAddress[length] != 0)
    ++length;
  // An empty address is refused, and so is one that fills all SMS_MAX_ADDRESS_LENGTH units without
  // a terminator.
  if (length == 0 || length == plat::SMS_MAX_ADDRESS_LENGTH)
    return Fault::kArgument;
  // UTF-16 units: an even number of bytes, and bytes to read if any.
  if (dataSize % 2 != 0 || dataSize > kMaxDataSize ||
      (dataSize != 0 && data == nullptr))
    return Fault::kArgument;
  // Provider data must be present and exactly the size of TEXT_PROVIDER_SPECIFIC_DATA.
  // *addressLength is written only after every check has passed.
  if (providerData == nullptr ||
      providerDataSize != sizeof(plat::TEXT_PROVIDER_SPECIFIC_DATA))
    return Fault::kArgument;
  *addressLength = length;
  return Fault::kNone;
}

}  // namespace sms_arguments
