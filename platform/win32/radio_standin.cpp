// Radio layer stand-in: RIL_Initialize makes the named pipe of the radio
// channel and starts a thread that serves every sender's connection and
// hands each record to the notify callback on that thread, one at a time
// (radio_channel.h, docs/radio-channel.md).
//
// One thread with overlapped I/O serves all connections, so the callback
// always runs on the same thread and can never overlap itself, whichever
// sender a record comes from.
#include <new>

#include "platform/win32/radio_channel.h"
#include "platform/win32/win32.h"

// The registration behind an HRIL. Only the process that owns the channel
// has one, and keeps it until it ends.
struct plat::RilObject {
  plat::RILNOTIFYCALLBACK notify;
  plat::RILRESULTCALLBACK result;  // kept; no command is ever issued
  uint32_t notificationClasses;    // kept; every record goes to notify
  uint32_t param;
};

namespace {

using radio_channel::kHeaderSize;
using radio_channel::kMaxPayload;

constexpr DWORD kBufferSize = kHeaderSize + kMaxPayload;
// One wait covers every connection.
constexpr int kMaxConnections = MAXIMUM_WAIT_OBJECTS;

plat::RilObject registration;

// One instance of the pipe: it waits for a sender, then serves it until the
// sender goes, then waits for the next.
struct Connection {
  enum class State { kFree, kListening, kReading, kAnswering };
  State state = State::kFree;
  HANDLE pipe = nullptr;
  HANDLE event = nullptr;  // manual reset, set when `overlapped` completes
  OVERLAPPED overlapped{};
  DWORD issued = ERROR_SUCCESS;  // how the last operation started
  uint8_t* buffer = nullptr;     // kBufferSize bytes: one record
  uint8_t answer[4] = {};
};

// Only the stand-in's thread touches these once it runs.
Connection connections[kMaxConnections];
int nextFirst = 0;  // where the next wait starts looking, for fairness

uint32_t get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

HANDLE makeInstance(bool first) {
  // Only senders on this machine; the first instance fails when any other
  // process already has the name.
  return CreateNamedPipeW(
      radio_channel::kPipeName,
      PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED |
          (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
      PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT |
          PIPE_REJECT_REMOTE_CLIENTS,
      PIPE_UNLIMITED_INSTANCES, sizeof Connection::answer, kBufferSize, 0,
      nullptr);
}

// Notes how an overlapped operation started. One that did not stay pending
// is finished in the loop as well, so its event is set here.
void noteStart(Connection& c, BOOL done) {
  c.issued = done ? ERROR_SUCCESS : GetLastError();
  if (c.issued != ERROR_IO_PENDING) SetEvent(c.event);
}

void listen(Connection& c) {
  c.state = Connection::State::kListening;
  ResetEvent(c.event);
  // A sender that came before the call is already connected
  // (ERROR_PIPE_CONNECTED); no operation was started then.
  noteStart(c, ConnectNamedPipe(c.pipe, &c.overlapped));
}

void read(Connection& c) {
  c.state = Connection::State::kReading;
  ResetEvent(c.event);
  noteStart(c, ReadFile(c.pipe, c.buffer, kBufferSize, nullptr,
                        &c.overlapped));
}

void answer(Connection& c, uint32_t result) {
  for (int i = 0; i < 4; ++i)
    c.answer[i] = static_cast<uint8_t>(result >> (8 * i));
  c.state = Connection::State::kAnswering;
  ResetEvent(c.event);
  noteStart(c, WriteFile(c.pipe, c.answer, sizeof c.answer, nullptr,
                         &c.overlapped));
}

// The sender went, or broke the rules: the instance waits for the next one.
void restart(Connection& c) {
  DisconnectNamedPipe(c.pipe);
  listen(c);
}


// Gives `pipe` a free slot and starts listening on it; false (with the pipe
// closed) when there is no slot or no memory.
bool add(HANDLE pipe) {
  for (Connection& c : connections) {
    if (c.state != Connection::State::kFree) continue;
    if (c.event == nullptr) c.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (c.buffer == nullptr) c.buffer = new (std::nothrow) uint8_t[kBufferSize];
    if (c.event == nullptr || c.buffer == nullptr) break;
    c.pipe = pipe;
    c.overlapped = OVERLAPPED{};
    c.overlapped.hEvent = c.event;
    listen(c);
    return true;
  }
  ::CloseHandle(pipe);
  return false;
}

// Keeps one instance waiting for the next sender while the others serve,
// as long as there is a free slot for it.
void keepOneListening() {
  bool freeSlot = false;
  for (const Connection& c : connections) {
    if (c.state == Connection::State::kListening) return;
    freeSlot = freeSlot || c.state == Connection::State::kFree;
  }
  if (!freeSlot) return;
  const HANDLE pipe = makeInstance(false);
  if (pipe != INVALID_HANDLE_VALUE) add(pipe);
}

// A pipe instance that fails in a way a restart does not mend gives up its
// slot; the event and the buffer stay for the next instance.
void drop(Connection& c) {
  CancelIo(c.pipe);
  ::CloseHandle(c.pipe);
  c.pipe = nullptr;
  c.state = Connection::State::kFree;
}

void deliver(Connection& c, DWORD size) {
  const uint32_t payloadSize = size < kHeaderSize ? 0 : get32(c.buffer + 4);
  if (size < kHeaderSize || payloadSize != size - kHeaderSize) {
    answer(c, radio_channel::kRefused);
    return;
  }
  radio_channel::markInsideCallback(true);
  registration.notify(get32(c.buffer),
                      payloadSize == 0 ? nullptr : c.buffer + kHeaderSize,
                      payloadSize, registration.param);
  radio_channel::markInsideCallback(false);
  answer(c, radio_channel::kDelivered);
}

// The operation of `c` has finished: take the next step for its sender.
void advance(Connection& c) {
  DWORD size = 0;
  DWORD error = c.issued;
  if (error == ERROR_PIPE_CONNECTED)
    error = ERROR_SUCCESS;
  else if (error == ERROR_SUCCESS || error == ERROR_IO_PENDING)
    error = GetOverlappedResult(c.pipe, &c.overlapped, &size, FALSE)
                ? ERROR_SUCCESS
                : GetLastError();
  switch (c.state) {
    case Connection::State::kListening:
      if (error == ERROR_SUCCESS) {
        read(c);
        keepOneListening();
      } else if (error == ERROR_NO_DATA) {
        restart(c);  // the sender came and went before it was seen
      } else {
        drop(c);
      }
      break;
    case Connection::State::kReading:
      // A message too long for a record (ERROR_MORE_DATA) ends the
      // connection, as does the sender going away.
      if (error == ERROR_SUCCESS)
        deliver(c, size);
      else
        restart(c);
      break;
    case Connection::State::kAnswering:
      if (error == ERROR_SUCCESS)
        read(c);
      else
        restart(c);
      break;
    case Connection::State::kFree:
      break;
  }
}

// Overlapped operations belong to the thread that starts them, so this
// thread starts every one, from the first instance's on.
DWORD WINAPI channelThread(void* firstPipe) {
  add(static_cast<HANDLE>(firstPipe));
  for (;;) {
    keepOneListening();
    // The slots from nextFirst on come first, so a busy sender cannot keep
    // the others waiting.
    HANDLE events[kMaxConnections];
    int slots[kMaxConnections];
    int n = 0;
    for (int k = 0; k < kMaxConnections; ++k) {
      const int slot = (nextFirst + k) % kMaxConnections;
      if (connections[slot].state == Connection::State::kFree) continue;
      events[n] = connections[slot].event;
      slots[n++] = slot;
    }
    if (n == 0) {
      ::Sleep(100);  // no instance could be made; try again
      continue;
    }
    const DWORD got = WaitForMultipleObjects(static_cast<DWORD>(n), events,
                                             FALSE, INFINITE);
    if (got >= WAIT_OBJECT_0 + static_cast<DWORD>(n)) {
      ::Sleep(100);
      continue;
    }
    const int slot = slots[got - WAIT_OBJECT_0];
    nextFirst = (slot + 1) % kMaxConnections;
    advance(connections[slot]);
  }
}

}  // namespace

namespace plat {

HRESULT RIL_Initialize(uint32_t /*dwIndex*/, RILRESULTCALLBACK resultCallback,
                       RILNOTIFYCALLBACK notifyCallback,
                       uint32_t dwNotificationClasses, uint32_t dwParam,
                       HRIL* lphRil) {
  if (notifyCallback == nullptr || lphRil == nullptr) return E_INVALIDARG;

  // The first registration on the machine owns the channel for as long as
  // its process lives; every later one fails.
  HANDLE owner = CreateMutexW(nullptr, FALSE, radio_channel::kOwnerMutexName);
  if (owner == nullptr) return E_FAIL;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(owner);
    return E_FAIL;
  }
  // A sender may open the pipe as soon as it exists, before the thread
  // listens: its connection is then taken up by the first wait.
  const HANDLE pipe = makeInstance(true);
  if (pipe == INVALID_HANDLE_VALUE) {
    ::CloseHandle(owner);
    return E_FAIL;
  }
  registration = RilObject{notifyCallback, resultCallback,
                           dwNotificationClasses, dwParam};
  const HANDLE thread =
      ::CreateThread(nullptr, 0, channelThread, pipe, 0, nullptr);
  if (thread == nullptr) {
    ::CloseHandle(pipe);
    ::CloseHandle(owner);
    return E_FAIL;
  }
  ::CloseHandle(thread);
  // `owner` and the pipe stay open: the name is this process's until it
  // ends.
  *lphRil = &registration;
  return S_OK;
}

}  // namespace plat
