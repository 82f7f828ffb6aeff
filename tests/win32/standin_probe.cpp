// A second process for the stand-in tests.
//
//   standin_probe register            RIL_Initialize; exit 0 when it succeeded
//   standin_probe hold SYNC           RIL_Initialize; when it succeeded,
//                                     release SYNC.ready and keep the
//                                     channel until SYNC.go; exit 0 then
//   standin_probe send BASE COUNT SYNC
//                                     open the radio channel, meet at SYNC,
//                                     then send records BASE to
//                                     BASE+COUNT-1 (channel_records.h); exit
//                                     0 when every one was delivered
//   standin_probe append N DEST [SYNC]
//                                     N messages to DEST through the SMS
//                                     stand-in, texts "DEST 0" .. "DEST N-1";
//                                     exit 0 when every step succeeded. With
//                                     SYNC, it releases semaphore SYNC.ready
//                                     once open and waits for event SYNC.go
//                                     before the first message, so that two
//                                     probes append at the same time.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/radio_channel.h"
#include "platform/win32/win32.h"
#include "tests/win32/channel_records.h"

namespace {

void ignoreNotify(uint32_t, const void*, uint32_t, uint32_t) {}

int tryRegister() {
  plat::HRIL ril = nullptr;
  const plat::HRESULT hr = plat::RIL_Initialize(1, nullptr, ignoreNotify,
                                                plat::RIL_NCLASS_ALL, 0, &ril);
  std::printf("standin_probe: RIL_Initialize 0x%08X\n",
              static_cast<unsigned>(hr));
  return hr == S_OK && ril != nullptr ? 0 : 1;
}

// Tells the test that this probe is ready and waits for its go.
bool rendezvous(const std::wstring& sync) {
  HANDLE ready = OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE,
                                (sync + L".ready").c_str());
  HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, (sync + L".go").c_str());
  const bool ok = ready != nullptr && go != nullptr &&
                  ReleaseSemaphore(ready, 1, nullptr) &&
                  WaitForSingleObject(go, 10000) == WAIT_OBJECT_0;
  if (ready != nullptr) ::CloseHandle(ready);
  if (go != nullptr) ::CloseHandle(go);
  return ok;
}

int hold(const std::wstring& sync) {
  if (tryRegister() != 0) return 1;
  return rendezvous(sync) ? 0 : 1;
}

int sendRecords(uint32_t base, uint32_t count, const std::wstring& sync) {
  void* channel = radio_channel::findChannel(10000);
  if (channel == nullptr || !rendezvous(sync)) return 1;
  uint32_t failures = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const std::vector<uint8_t> payload = channel_records::payloadOf(base + i);
    if (!radio_channel::sendRecord(channel, base + i, payload.data(),
                                   static_cast<uint32_t>(payload.size())))
      ++failures;
  }
  radio_channel::closeChannel(channel);
  std::printf("standin_probe: %u of %u records not delivered\n",
              static_cast<unsigned>(failures), static_cast<unsigned>(count));
  return failures == 0 ? 0 : 1;
}

int append(int count, const std::wstring& destination,
           const std::wstring& sync) {
  plat::SMS_HANDLE sms = nullptr;
  plat::HANDLE event = nullptr;
  if (plat::SmsOpen(plat::SMS_MSGTYPE_TEXT, plat::SMS_MODE_SEND, &sms,
                    &event) != S_OK)
    return 1;
  plat::CloseHandle(event);
  if (!sync.empty() && !rendezvous(sync)) return 1;
  plat::SMS_ADDRESS address{};
  destination.copy(reinterpret_cast<wchar_t*>(address.ptsAddress),
                   plat::SMS_MAX_ADDRESS_LENGTH - 1);
  const plat::TEXT_PROVIDER_SPECIFIC_DATA provider{0, 3, 0};
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    const std::wstring text = destination + L" " + std::to_wstring(i);
    if (plat::SmsSendMessage(
            sms, nullptr, &address, nullptr,
            reinterpret_cast<const uint8_t*>(text.data()),
            static_cast<uint32_t>(text.size() * 2),
            reinterpret_cast<const uint8_t*>(&provider), sizeof provider, 0, 0,
            nullptr) != S_OK)
      ++failures;
  }
  if (plat::SmsClose(sms) != S_OK) ++failures;
  return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"register" && argc == 2) return tryRegister();
  if (mode == L"hold" && argc == 3) return hold(argv[2]);
  if (mode == L"send" && argc == 5)
    return sendRecords(static_cast<uint32_t>(wcstoul(argv[2], nullptr, 0)),
                       static_cast<uint32_t>(wcstoul(argv[3], nullptr, 0)),
                       argv[4]);
  if (mode == L"append" && (argc == 4 || argc == 5))
    return append(_wtoi(argv[2]), argv[3], argc == 5 ? argv[4] : L"");
  std::fprintf(stderr,
               "usage: standin_probe register | hold SYNC |\n"
               "       send BASE COUNT SYNC | append N DEST [SYNC]\n");
  return 2;
}
