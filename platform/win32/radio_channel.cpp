// The sending side of the radio channel (see radio_channel.h).
#include "platform/win32/radio_channel.h"

#include <cstring>
#include <vector>

#include "platform/win32/win32.h"

namespace radio_channel {
namespace {

// Per thread, so only the thread that runs the notify callback is refused; other threads of the
// same process still send.
thread_local bool insideCallback = false;

// Little-endian, as the record header needs: 0x01020304 is stored as the bytes 04 03 02 01.
void put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

void* findChannel(uint32_t waitMs) {
  // The deadline is fixed before the first try, so with waitMs 0 a failed open is tried once and
  // then returns null at the now >= until check.
  const ULONGLONG until = GetTickCount64() + waitMs;
  for (;;) {
    HANDLE pipe = CreateFileW(kPipeName, GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) {
      DWORD mode = PIPE_READMODE_MESSAGE;
      // A client handle starts in byte read mode; switching it to message mode makes each ReadFile
      // of an answer take one message. A handle that cannot switch is closed and the call gives up
      // without trying again.
      if (SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) return pipe;
      ::CloseHandle(pipe);
      return nullptr;
    }
    // Taken before any other call, so the error is still the one CreateFileW left.
    const bool busy = GetLastError() == ERROR_PIPE_BUSY;
    const ULONGLONG now = GetTickCount64();
    if (now >= until) return nullptr;
    // Every instance serves a sender: wait for one to come free. A wait of
    // 0 would mean the pipe's default, so it is at least 1 ms.
    const ULONGLONG left = until - now;
    // When the pipe does not exist yet or the wait fails, the loop sleeps 10 ms before the next
    // open; after a successful wait it opens at once.
    if (!busy || !WaitNamedPipeW(kPipeName, left > 0xFFFFFFF0u
                                                 ? 0xFFFFFFF0u
                                                 : static_cast<DWORD>(left)))
      ::Sleep(10);
  }
}

bool sendRecord(void* channel, uint32_t code, const void* payload,
                uint32_t size) {
  // All checks come before the write, so a refused call sends nothing and the connection stays
  // usable.
  if (channel == nullptr || (size != 0 && payload == nullptr) ||
      size > kMaxPayload || insideCallback)
    return false;
  // Header and payload share one buffer so that one WriteFile makes one message: a size of 3 gives
  // an 11-byte message whose bytes 4-7 hold 3.
  std::vector<uint8_t> message(kHeaderSize + size);
  put32(&message[0], code);
  put32(&message[4], size);
  if (size != 0) std::memcpy(&message[kHeaderSize], payload, size);

  HANDLE pipe = static_cast<HANDLE>(channel);
  DWORD written = 0;
  // A short write counts as a failure as well.
  if (!WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()),
                 &written, nullptr) ||
      written != message.size())
    return false;
  // The answer comes once the callback has returned.
  uint8_t answer[4];
  DWORD got = 0;
  if (!ReadFile(pipe, answer, sizeof answer, &got, nullptr) ||
      got != sizeof answer)
    return false;
  // kRefused, and any other value, gives false.
  return get32(answer) == kDelivered;
}

void markInsideCallback(bool inside) { insideCallback = inside; }

void closeChannel(void* channel) {
  if (channel != nullptr) ::CloseHandle(static_cast<HANDLE>(channel));
}

}  // namespace radio_channel
