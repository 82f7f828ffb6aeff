/*
 * Opens the radio connection the first time the player sends and closes it when a send fails or
 * the player finishes. Each piece of news from the player's thread is queued under mutex_ and
 * announced by posting newsMessage_ to the window, which empties the queue with take.
 */
#include "tools/phone_window_channel.h"

#include "platform/win32/radio_channel.h"

namespace {

// How long a press looks for a program registered with the radio layer.
constexpr uint32_t kFindProgramMs = 2000;

}  // namespace

PhoneChannel::PhoneChannel(HWND window, UINT newsMessage)
    : window_(window), newsMessage_(newsMessage) {}

PhoneChannel::~PhoneChannel() { close(); }

bool PhoneChannel::send(uint32_t code, const std::vector<uint8_t>& payload) {
  if (connection_ == nullptr)
    connection_ = radio_channel::findChannel(kFindProgramMs);
  if (connection_ == nullptr) return false;
  if (radio_channel::sendRecord(connection_, code, payload.data(),
                                static_cast<uint32_t>(payload.size())))
    return true;
  // With the connection dropped, the next send looks for the program again.
  close();
  return false;
}

void PhoneChannel::close() {
  radio_channel::closeChannel(connection_);
  connection_ = nullptr;
}

void PhoneChannel::onSent(const SentRecord& record) {
  PlayerNews news{false, record, {}, 0, record.delivered};
  GetLocalTime(&news.at);
  push(news);
}

void PhoneChannel::onFinished(uint64_t play, bool allDelivered) {
  // Closing here makes the next press search anew, so a restarted program is found.
  close();
  push(PlayerNews{true, {}, {}, play, allDelivered});
}

std::deque<PlayerNews> PhoneChannel::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::deque<PlayerNews> out;
  // Swapping holds the lock only briefly and leaves news_ empty.
  out.swap(news_);
  return out;
}

void PhoneChannel::push(const PlayerNews& news) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    news_.push_back(news);
  }
  // The message is posted after the lock is released.
  PostMessageW(window_, newsMessage_, 0, 0);
}
