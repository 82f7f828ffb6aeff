// The phone window's line to the program: the radio channel the player's
// thread sends over, and the news of what went out, queued for the window's
// thread. Each press connects at its first record and closes the connection
// after its last, so that the program may start, end and start again while
// the window is open.
#pragma once

#include "platform/win32/win32.h"

#include <deque>
#include <mutex>
#include <vector>

#include "tools/call_player.h"

// One thing the player's thread told the window.
struct PlayerNews {
  bool finished;  // else a record went out
  SentRecord record;
  SYSTEMTIME at;  // when the record went out
  uint64_t play;
  bool allDelivered;
};

class PhoneChannel : public CallPlayer::Listener {
 public:
  // Each piece of news posts `newsMessage` to `window`, which then takes it.
  PhoneChannel(HWND window, UINT newsMessage);
  ~PhoneChannel();
  PhoneChannel(const PhoneChannel&) = delete;
  PhoneChannel& operator=(const PhoneChannel&) = delete;

  // The player's Send: looks for the program at the first record of a press.
  bool send(uint32_t code, const std::vector<uint8_t>& payload);

  void onSent(const SentRecord& record) override;
  void onFinished(uint64_t play, bool allDelivered) override;

  // The news since the last take, oldest first; on the window's thread.
  std::deque<PlayerNews> take();

 private:
  void close();
  void push(const PlayerNews& news);

  const HWND window_;
  const UINT newsMessage_;
  void* connection_ = nullptr;  // the player's thread's alone
  std::mutex mutex_;
  std::deque<PlayerNews> news_;
};
