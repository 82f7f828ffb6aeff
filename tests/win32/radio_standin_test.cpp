// The radio stand-in: records sent by another process reach the registered
// notify callback on the stand-in's thread, whole and in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/radio_channel.h"
#include "tests/win32/support.h"
#include "tools/callscript.h"

namespace {

// Given at registration. Every record must come back with it, and a second registration with 7
// must not replace it.
constexpr uint32_t kParam = 0xC0FFEE42u;

// payloadNull tells a null payload pointer apart from an empty vector.
struct Received {
  uint32_t code;
  bool payloadNull;
  std::vector<uint8_t> payload;
  uint32_t param;
  DWORD thread;
};

std::mutex receivedMutex;
std::vector<Received> received;

// A record with this code makes the callback send one into the channel.
constexpr uint32_t kSendFromCallback = 0x5E5D0000u;
// 1 when that send was delivered, 0 when refused, -1 before.
std::atomic<int> sentFromCallback{-1};

// On the trigger code, the callback sends record 1 from inside itself and stores the result before
// recording the trigger record. The trigger record is still recorded whatever the send returned.
void recordNotify(uint32_t code, const void* payload, uint32_t size,
                  uint32_t param) {
  if (code == kSendFromCallback) {
    void* channel = radio_channel::findChannel();
    sentFromCallback = radio_channel::sendRecord(channel, 1, nullptr, 0);
    radio_channel::closeChannel(channel);
  }
  const auto* bytes = static_cast<const uint8_t*>(payload);
  std::lock_guard<std::mutex> guard(receivedMutex);
  received.push_back(Received{
      code, payload == nullptr,
      bytes == nullptr ? std::vector<uint8_t>()
                       : std::vector<uint8_t>(bytes, bytes + size),
      param, GetCurrentThreadId()});
}

std::vector<Received> takeReceived() {
  std::lock_guard<std::mutex> guard(receivedMutex);
  std::vector<Received> out;
  out.swap(received);
  return out;
}

// This process registers once, for every test here that needs it.
plat::HRIL registered() {
  // Uses EXPECT, because ASSERT cannot return from a lambda that returns a handle. A failed
  // registration caches null, which each test checks before going on.
  static plat::HRIL ril = [] {
    plat::HRIL handle = nullptr;
    const plat::HRESULT hr = plat::RIL_Initialize(
        1, nullptr, recordNotify, plat::RIL_NCLASS_ALL, kParam, &handle);
    EXPECT_EQ(hr, S_OK);
    return handle;
  }();
  return ril;
}

// Writes raw bytes as one message on a connection and reads the answer:
// kDelivered, kRefused, or -1 when none came.
int64_t sendMessage(void* channel, const std::vector<uint8_t>& message) {
  // Uses the channel handle as a pipe directly, bypassing sendRecord's checks, then reads a 4-byte
  // answer. It returns -1 on a failed write, a failed read or a short answer. int64_t keeps -1
  // apart from every 32-bit answer.
  const HANDLE pipe = static_cast<HANDLE>(channel);
  DWORD written = 0;
  if (!WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()),
                 &written, nullptr))
    return -1;
  uint32_t answer = 0;
  DWORD got = 0;
  if (!ReadFile(pipe, &answer, sizeof answer, &got, nullptr) ||
      got != sizeof answer)
    return -1;
  return answer;
}

// A message of `size` bytes whose header gives `code` and `declared`.
std::vector<uint8_t> message(uint32_t code, uint32_t declared, size_t size) {
  // Filler byte 0x5A, then the code and the declared size little-endian, cut off when size is
  // below 8. For example, message(7, 5, 11) gives 07 00 00 00 05 00 00 00 followed by three
  // payload bytes: fewer than the five declared.
  std::vector<uint8_t> bytes(size, 0x5A);
  for (size_t i = 0; i < 4 && i < size; ++i)
    bytes[i] = static_cast<uint8_t>(code >> (8 * i));
  for (size_t i = 0; i < 4 && 4 + i < size; ++i)
    bytes[4 + i] = static_cast<uint8_t>(declared >> (8 * i));
  return bytes;
}

}  // namespace

// The pipe's server process is this one, so the registration created the server end here.
TEST(RadioStandIn, RegistrationOpensTheChannelInThisProcess) {
  ASSERT_NE(registered(), nullptr);
  void* channel = radio_channel::findChannel();
  ASSERT_NE(channel, nullptr);
  ULONG server = 0;
  EXPECT_TRUE(
      GetNamedPipeServerProcessId(static_cast<HANDLE>(channel), &server));
  EXPECT_EQ(server, GetCurrentProcessId());
  radio_channel::closeChannel(channel);
}

TEST(RadioStandIn, RecordsFromAnotherProcessArriveWholeAndInOrder) {
  ASSERT_NE(registered(), nullptr);
  takeReceived();
  const std::string script =
      "# every kind of step, and sizes around the edges\n"
      "0 callerid +4917012345678\n"
      "0 ring\n"
      "0 connect\n"
      "0 end\n"
      "0 notify 0xFFFFFFFF 1\n"
      "0 notify 0x00000000 3\n"
      "0 notify 0x00080001 25 +49\n"
      "0 notify 0x12345678 4096 0123456789\n"
      "0 notify 0x00080001 1576 Unknown\n"
      "5 ring\n"
      "0 end\n";
  std::vector<CallStep> expected;
  std::string error;
  ASSERT_TRUE(parseCallScript(script, &expected, &error)) << error;
  ASSERT_EQ(expected.size(), 11u);

  DWORD exitCode = 99;
  ASSERT_TRUE(support::playCallScript(script, &exitCode));
  EXPECT_EQ(exitCode, 0u);

  const std::vector<Received> got = takeReceived();
  ASSERT_EQ(got.size(), expected.size());
  // All records must arrive on one thread, and not on the test's own thread.
  const DWORD channelThread = got[0].thread;
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(got[i].code, expected[i].code);
    EXPECT_EQ(got[i].payload, expected[i].payload);
    EXPECT_EQ(got[i].payloadNull, expected[i].payload.empty());
    EXPECT_EQ(got[i].param, kParam);
    EXPECT_EQ(got[i].thread, channelThread);
    EXPECT_NE(got[i].thread, GetCurrentThreadId());
  }
  // The bytes themselves, not only what the parser made of the script.
  EXPECT_EQ(got[0].code, 0x00080001u);
  ASSERT_EQ(got[0].payload.size(), 1576u);
  // The number is UTF-16LE from byte 24, the same layout numberIn reads in the emulator tests.
  const uint8_t number[] = {'+', 0, '4', 0, '9', 0, '1', 0};
  EXPECT_TRUE(std::equal(number, number + 8, got[0].payload.begin() + 24));
  EXPECT_EQ(got[1].payload, std::vector<uint8_t>(32, 0));
  EXPECT_EQ(got[2].payload.size(), 16u);
  EXPECT_TRUE(got[3].payloadNull);
  EXPECT_EQ(got[4].code, 0xFFFFFFFFu);
  EXPECT_EQ(got[4].payload, std::vector<uint8_t>{1});
  EXPECT_EQ(got[7].payload.size(), 4096u);
}

// The list is read right after closeChannel with no wait, so the test relies on sendRecord
// returning only after the callback has run.
TEST(RadioStandIn, RecordsFromThisProcessToo) {
  ASSERT_NE(registered(), nullptr);
  takeReceived();
  void* channel = radio_channel::findChannel();
  ASSERT_NE(channel, nullptr);
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  EXPECT_TRUE(radio_channel::sendRecord(channel, 0x00020001u, bytes, 5));
  EXPECT_TRUE(radio_channel::sendRecord(channel, 0x00020003u, nullptr, 0));
  radio_channel::closeChannel(channel);
  const std::vector<Received> got = takeReceived();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].payload, std::vector<uint8_t>(bytes, bytes + 5));
  EXPECT_TRUE(got[1].payloadNull);
  EXPECT_NE(got[0].thread, GetCurrentThreadId());
}

TEST(RadioStandIn, RecordsThatDoNotFitGetAClearAnswer) {
  ASSERT_NE(registered(), nullptr);
  takeReceived();
  void* channel = radio_channel::findChannel();
  ASSERT_NE(channel, nullptr);
  // Each bad message is refused, and the same connection then delivers a
  // good record.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } refused[] = {
      {"fewer payload bytes than declared", message(7, 5, 8 + 3)},
      {"more payload bytes than declared", message(7, 0, 8 + 2)},
      {"shorter than the header", message(7, 0, 4)},
      {"a size that would wrap", message(7, 0xFFFFFFF8u, 8)},
  };
  for (const auto& bad : refused) {
    SCOPED_TRACE(bad.what);
    // After each refusal, the same connection must still deliver a good record, so a refusal does
    // not end the connection.
    EXPECT_EQ(sendMessage(channel, bad.bytes), radio_channel::kRefused);
    EXPECT_EQ(sendMessage(channel, message(8, 2, 10)),
              radio_channel::kDelivered);
  }
  // The sender refuses what it cannot send as a record.
  std::vector<uint8_t> big(radio_channel::kMaxPayload + 1);
  EXPECT_FALSE(radio_channel::sendRecord(channel, 9, big.data(),
                                         radio_channel::kMaxPayload + 1));
  EXPECT_FALSE(radio_channel::sendRecord(channel, 9, nullptr, 4));
  EXPECT_TRUE(radio_channel::sendRecord(channel, 10, big.data(),
                                        radio_channel::kMaxPayload));
  const std::vector<Received> got = takeReceived();
  // Four good records plus the one at kMaxPayload. The oversized send and the null payload with
  // size 4 delivered nothing.
  ASSERT_EQ(got.size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].code, 8u);
    EXPECT_EQ(got[i].payload, std::vector<uint8_t>(2, 0x5A));
  }
  EXPECT_EQ(got[4].code, 10u);
  EXPECT_EQ(got[4].payload.size(), radio_channel::kMaxPayload);

  // A record sent from inside the callback would wait for the callback's
  // own thread: it is refused at once.
  EXPECT_TRUE(radio_channel::sendRecord(channel, kSendFromCallback, nullptr,
                                        0));
  // 0 means the send from inside the callback was refused. Only the trigger record itself arrived.
  EXPECT_EQ(sentFromCallback, 0);
  EXPECT_EQ(takeReceived().size(), 1u);

  // A message longer than any record ends its connection; others go on.
  EXPECT_EQ(sendMessage(channel, message(11, radio_channel::kMaxPayload + 1,
                                         8 + radio_channel::kMaxPayload + 1)),
            -1);
  EXPECT_FALSE(radio_channel::sendRecord(channel, 12, nullptr, 0));
  radio_channel::closeChannel(channel);
  channel = radio_channel::findChannel();
  EXPECT_TRUE(radio_channel::sendRecord(channel, 13, nullptr, 0));
  radio_channel::closeChannel(channel);
  const std::vector<Received> after = takeReceived();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].code, 13u);
}

TEST(RadioStandIn, ASenderWaitsWhileEveryInstanceServesAnother) {
  ASSERT_NE(registered(), nullptr);
  takeReceived();
  std::vector<void*> busy;
  // Holds 64 connections, and the test expects a further one to time out after 300 ms.
  for (int i = 0; i < 64; ++i) {
    void* channel = radio_channel::findChannel(2000);
    ASSERT_NE(channel, nullptr) << "connection " << i;
    busy.push_back(channel);
  }
  EXPECT_EQ(radio_channel::findChannel(300), nullptr);
  // One sender goes; its instance serves the next one.
  radio_channel::closeChannel(busy.back());
  busy.pop_back();
  // Closing one held connection frees an instance, which must accept the late sender within 5000
  // ms.
  void* late = radio_channel::findChannel(5000);
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(radio_channel::sendRecord(late, 21, nullptr, 0));
  EXPECT_TRUE(radio_channel::sendRecord(busy.front(), 22, nullptr, 0));
  radio_channel::closeChannel(late);
  for (void* channel : busy) radio_channel::closeChannel(channel);
  const std::vector<Received> got = takeReceived();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].code, 21u);
  EXPECT_EQ(got[1].code, 22u);
}

TEST(RadioStandIn, ASecondRegistrationFailsAndFillsNothing) {
  const plat::HRIL first = registered();
  ASSERT_NE(first, nullptr);
  // 0x1234 is a sentinel: a failed registration must leave it untouched.
  plat::HRIL second = reinterpret_cast<plat::HRIL>(0x1234);
  EXPECT_EQ(plat::RIL_Initialize(1, nullptr, recordNotify,
                                 plat::RIL_NCLASS_ALL, 7, &second),
            E_FAIL);
  EXPECT_EQ(second, reinterpret_cast<plat::HRIL>(0x1234));

  // Another process cannot take the channel either.
  DWORD exitCode = 0;
  ASSERT_TRUE(support::runHelper(L"standin_probe.exe", {L"register"},
                                 &exitCode));
  EXPECT_EQ(exitCode, 1u);

  // The first registration still receives, with its own parameter.
  takeReceived();
  void* channel = radio_channel::findChannel();
  ASSERT_TRUE(radio_channel::sendRecord(channel, 9, nullptr, 0));
  radio_channel::closeChannel(channel);
  const std::vector<Received> got = takeReceived();
  ASSERT_EQ(got.size(), 1u);
  // The record arrives with kParam, not the 7 of the failed second registration.
  EXPECT_EQ(got[0].param, kParam);
}

TEST(RadioStandIn, RefusesMissingArguments) {
  // A null handle pointer or a null callback is refused, and ril stays null.
  EXPECT_NE(plat::RIL_Initialize(1, nullptr, recordNotify,
                                 plat::RIL_NCLASS_ALL, 0, nullptr),
            S_OK);
  plat::HRIL ril = nullptr;
  EXPECT_NE(plat::RIL_Initialize(1, nullptr, nullptr, plat::RIL_NCLASS_ALL, 0,
                                 &ril),
            S_OK);
  EXPECT_EQ(ril, nullptr);
}
