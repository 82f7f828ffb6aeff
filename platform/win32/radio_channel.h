// The channel through which another process on the same machine (the phone
// emulator, the phone window) hands radio notification records to the radio
// stand-in behind plat::RIL_Initialize. docs/radio-channel.md describes it
// for people; this header is the one definition for code.
//
// The channel is the named pipe kPipeName, made by the process that
// registered with the radio layer. A named pipe belongs to the machine, not
// to a desktop, so a sender on the ordinary desktop reaches a program that
// runs in a virtual desktop. Each sender opens a connection of its own
// (message mode) and sends records over it, one message each:
//
//   bytes 0-3   notification code, little-endian
//   bytes 4-7   payload size in bytes, little-endian; 0 allowed
//   bytes 8-    the payload, exactly that many bytes (at most kMaxPayload)
//
// For each record the stand-in answers with one 4-byte message, kDelivered
// once the notify callback has returned for that record, kRefused when the
// record's size does not match its message (the callback was not called).
// A sender waits for the answer before its next record, so its records
// arrive in its order, and a record is handed on only once the one before
// it, from any sender, is done. A record sent from inside the callback is
// refused by sendRecord. A message longer than a record can be ends
// the connection.
//
// Only one process on the machine owns the channel: the first to call
// RIL_Initialize. It holds the named mutex kOwnerMutexName and the pipe's
// first instance until it ends; any later RIL_Initialize, in that process or
// another, fails with E_FAIL.
//
// This header does not include <windows.h>; the functions below wrap the
// Win32 calls for senders that would rather not (radio_channel.cpp, library
// radio_channel).
#pragma once

#include <cstdint>

namespace radio_channel {

constexpr wchar_t kPipeName[] = L"\\\\.\\pipe\\VantorelRadioChannel";
constexpr wchar_t kOwnerMutexName[] = L"Local\\VantorelRadioChannel";

constexpr uint32_t kHeaderSize = 8;
// Far above the largest notification (1576 bytes), small enough that the
// stand-in keeps one buffer of it per connection.
constexpr uint32_t kMaxPayload = 65536;
constexpr uint32_t kDelivered = 1;
constexpr uint32_t kRefused = 0;

// A connection to the channel (a pipe ::HANDLE), or null when no process
// has registered. Looks again every 10 ms until `waitMs` have passed, and
// waits for a free instance while the channel is busy. Give it back with
// closeChannel.
void* findChannel(uint32_t waitMs = 0);

// Sends one record and waits until the stand-in has handled it. True when
// the notify callback received it; false when it was refused, when `size`
// is above kMaxPayload or has no payload, when it is called from inside the
// notify callback, or when the owner has ended.
bool sendRecord(void* channel, uint32_t code, const void* payload,
                uint32_t size);

// Closes a connection that findChannel gave; null is allowed.
void closeChannel(void* channel);

// For the stand-in: set on its thread while the notify callback runs. A
// record sent from there would wait for that very thread, so sendRecord
// refuses it instead.
void markInsideCallback(bool inside);

}  // namespace radio_channel
