// The argument checks every SMS service backend makes before it sends, so
// that the Linux phone and the desktop stand-in refuse exactly the same calls.
// Each backend maps the fault to its own result code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sms.h"

namespace sms_arguments {

// Far more than any text message; keeps every size within an int.
constexpr uint32_t kMaxDataSize = 1u << 20;

// True for the one protocol and mode the services open, with both places
// for the handles given.
bool openable(const char16_t* protocol, uint32_t modes,
              const plat::SMS_HANDLE* handle, const plat::HANDLE* event);

enum class Fault { kNone, kHandle, kArgument };

// Checks a send. `handleOpen` says whether the backend knows the handle.
// With kNone, *addressLength holds the destination's length in units.
Fault checkSend(bool handleOpen, const plat::SMS_ADDRESS* destination,
                const uint8_t* data, uint32_t dataSize,
                const uint8_t* providerData, uint32_t providerDataSize,
                size_t* addressLength);

}  // namespace sms_arguments
