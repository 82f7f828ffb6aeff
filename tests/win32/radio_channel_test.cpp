// The radio channel between processes: who owns it, a sender that comes
// before the program, and two senders at once. The tests run in this order:
// the first needs this process not to own the channel, the later ones
// register it.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/radio_channel.h"
#include "tests/win32/channel_records.h"
#include "tests/win32/support.h"
#include "tools/callscript.h"

namespace {

struct Received {
  uint32_t code;
  std::vector<uint8_t> payload;
  DWORD thread;
};

std::mutex receivedMutex;
std::vector<Received> received;
// Set when the callback is entered while it is still running.
std::atomic<int> inCallback{0};
std::atomic<bool> reentered{false};

void recordNotify(uint32_t code, const void* payload, uint32_t size,
                  uint32_t /*param*/) {
  if (inCallback.fetch_add(1) != 0) reentered = true;
  const auto* bytes = static_cast<const uint8_t*>(payload);
  {
    std::lock_guard<std::mutex> guard(receivedMutex);
    received.push_back(Received{
        code,
        bytes == nullptr ? std::vector<uint8_t>()
                         : std::vector<uint8_t>(bytes, bytes + size),
        GetCurrentThreadId()});
  }
  // Now and then a callback that takes its time, as a send of an SMS does,
  // so that a record let in too early would find it still running.
  if (code % 16 == 0) ::Sleep(1);
  inCallback.fetch_sub(1);
}

std::vector<Received> takeReceived() {
  std::lock_guard<std::mutex> guard(receivedMutex);
  std::vector<Received> out;
  out.swap(received);
  return out;
}

plat::HRESULT registerHere() {
  plat::HRIL ril = nullptr;
  return plat::RIL_Initialize(1, nullptr, recordNotify, plat::RIL_NCLASS_ALL,
                              0, &ril);
}

// A semaphore NAME.ready that helpers release once set, and an event
// NAME.go that lets them on (standin_probe's rendezvous).
class Rendezvous {
 public:
  explicit Rendezvous(const wchar_t* tag)
      : name_(std::wstring(L"Local\\vantorel-") + tag + L"-" +
              std::to_wstring(GetCurrentProcessId())),
        ready_(CreateSemaphoreW(nullptr, 0, 16, (name_ + L".ready").c_str())),
        go_(CreateEventW(nullptr, TRUE, FALSE, (name_ + L".go").c_str())) {}
  ~Rendezvous() {
    ::CloseHandle(ready_);
    ::CloseHandle(go_);
  }
  const std::wstring& name() const { return name_; }
  // True once `helper` is ready; false when it ended first or took too long.
  bool ready(HANDLE helper) {
    const HANDLE waits[2] = {ready_, helper};
    return WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
  }
  void go() { SetEvent(go_); }

 private:
  std::wstring name_;
  HANDLE ready_;
  HANDLE go_;
};

// Waits for a helper started with startHelper and gives its exit code, or
// 99 when it did not end in time.
DWORD finish(HANDLE process, DWORD timeoutMs = 60000) {
  DWORD exitCode = 99;
  if (WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0)
    GetExitCodeProcess(process, &exitCode);
  else
    TerminateProcess(process, 99);
  ::CloseHandle(process);
  return exitCode;
}

std::wstring phoneEmulator() {
  std::wstring path = L"" PHONE_EMULATOR;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

}  // namespace

TEST(RadioChannel, OnlyTheOwnerHoldsItAndItPassesOnWhenTheOwnerEnds) {
  Rendezvous sync(L"hold");
  const HANDLE owner =
      support::startHelper(L"standin_probe.exe", {L"hold", sync.name()});
  ASSERT_NE(owner, nullptr);
  ASSERT_TRUE(sync.ready(owner)) << "the first process could not register";

  DWORD exitCode = 99;
  ASSERT_TRUE(
      support::runHelper(L"standin_probe.exe", {L"register"}, &exitCode));
  EXPECT_EQ(exitCode, 1u) << "a second process registered beside the owner";
  plat::HRIL ril = reinterpret_cast<plat::HRIL>(0x1234);
  EXPECT_EQ(plat::RIL_Initialize(1, nullptr, recordNotify,
                                 plat::RIL_NCLASS_ALL, 0, &ril),
            E_FAIL);
  EXPECT_EQ(ril, reinterpret_cast<plat::HRIL>(0x1234));

  sync.go();
  EXPECT_EQ(finish(owner), 0u);
  ASSERT_TRUE(
      support::runHelper(L"standin_probe.exe", {L"register"}, &exitCode));
  EXPECT_EQ(exitCode, 0u) << "nobody could register after the owner ended";
}

TEST(RadioChannel, ASenderStartedBeforeTheProgramWaitsForIt) {
  const std::wstring script = support::freshTempPath(L"early");
  {
    HANDLE file = CreateFileW(script.c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const char text[] = "0 callerid +4917012345678\n0 ring\n0 end\n";
    DWORD written = 0;
    WriteFile(file, text, sizeof text - 1, &written, nullptr);
    ::CloseHandle(file);
  }
  const HANDLE sender = support::startHelper(
      phoneEmulator().c_str(), {L"play", script, L"--wait", L"30000"});
  ASSERT_NE(sender, nullptr);
  // Long enough for the emulator to have started and found nothing.
  ::Sleep(1500);
  EXPECT_EQ(WaitForSingleObject(sender, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the sender gave up before the program came";
  ASSERT_EQ(registerHere(), S_OK);
  EXPECT_EQ(finish(sender), 0u);
  DeleteFileW(script.c_str());

  const std::vector<Received> got = takeReceived();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].payload, makeCallerRecord("+4917012345678"));
  EXPECT_EQ(got[1].payload.size(), 32u);
  EXPECT_TRUE(got[2].payload.empty());
}

TEST(RadioChannel, TwoSendersAtOnceEachWholeOneAtATimeInItsOrder) {
  // Registered by the test before.
  void* probe = radio_channel::findChannel();
  ASSERT_NE(probe, nullptr);
  radio_channel::closeChannel(probe);
  takeReceived();
  reentered = false;

  constexpr uint32_t kCount = 600;
  const uint32_t bases[2] = {0x0A000000u, 0x0B000000u};
  Rendezvous sync(L"senders");
  HANDLE senders[2];
  for (int s = 0; s < 2; ++s) {
    senders[s] = support::startHelper(
        L"standin_probe.exe",
        {L"send", std::to_wstring(bases[s]), std::to_wstring(kCount),
         sync.name()});
    ASSERT_NE(senders[s], nullptr);
  }
  // Both have their connection before either sends a record.
  ASSERT_TRUE(sync.ready(senders[0]));
  ASSERT_TRUE(sync.ready(senders[1]));
  sync.go();
  EXPECT_EQ(finish(senders[0]), 0u);
  EXPECT_EQ(finish(senders[1]), 0u);

  const std::vector<Received> got = takeReceived();
  EXPECT_FALSE(reentered) << "the callback ran for two records at once";
  ASSERT_EQ(got.size(), 2 * kCount);
  uint32_t next[2] = {0, 0};
  int switches = 0;
  int last = -1;
  for (const Received& record : got) {
    const int s = (record.code & 0xFF000000u) == bases[0] ? 0 : 1;
    ASSERT_EQ(record.code, bases[s] + next[s])
        << "sender " << s << " out of order";
    ++next[s];
    EXPECT_EQ(record.payload, channel_records::payloadOf(record.code))
        << "record 0x" << std::hex << record.code << " not whole";
    EXPECT_EQ(record.thread, got[0].thread);
    if (last != -1 && s != last) ++switches;
    last = s;
  }
  // Otherwise the two did not send at the same time and this proves little.
  EXPECT_GT(switches, 0);
  std::printf("records alternated between the senders %d times\n", switches);
}
