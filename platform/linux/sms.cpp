// The SMS service over ModemManager's Messaging interface: a message is
// created with the number and the text (UTF-8, converted exactly from the
// UTF-16 the program holds) and sent on the modem of the call, or on the
// modem with the lowest number that has Messaging when that one has none. The calls are synchronous, as the program expects.
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/linux/kernel_object.h"
#include "platform/linux/log.h"
#include "platform/linux/modem_session.h"
#include "platform/linux/sms_settings.h"
#include "platform/sms.h"
#include "platform/common/utf8.h"

struct plat::SmsObject {};

namespace {

// The message-available event is never waited on; the program closes it.
class MessageEvent : public linuxdev::KernelObject {};

// Far more than any text message; keeps every size within an int.
constexpr uint32_t kMaxDataSize = 1u << 20;

std::atomic<uint32_t> repliesPerHour{linux_sms::kDefaultRepliesPerHour};

std::mutex handlesLock;
std::set<plat::SmsObject*>& openHandles() {
  static auto* open = new std::set<plat::SmsObject*>;
  return *open;
}

bool isOpen(plat::SmsObject* handle) {
  std::lock_guard<std::mutex> hold(handlesLock);
  return openHandles().count(handle) != 0;
}

bool sameText(const char16_t* a, const char16_t* b) {
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

// Sends and says why not; `why` is set only on failure.
bool send(const std::string& number, const std::string& text,
          std::string* why) {
  MMModemMessaging* messaging = linux_modem::messagingForReply();
  if (messaging == nullptr) {
    *why = "no modem with messaging";
    return false;
  }
  MMSmsProperties* properties = mm_sms_properties_new();
  mm_sms_properties_set_number(properties, number.c_str());
  mm_sms_properties_set_text(properties, text.c_str());
  GError* error = nullptr;
  MMSms* sms =
      mm_modem_messaging_create_sync(messaging, properties, nullptr, &error);
  bool sent = false;
  if (sms != nullptr) {
    sent = mm_sms_send_sync(sms, nullptr, &error) != FALSE;
    g_object_unref(sms);
  }
  if (!sent) {
    *why = error != nullptr ? error->message : "unknown failure";
    g_clear_error(&error);
  }
  g_object_unref(properties);
  g_object_unref(messaging);
  return sent;
}

}  // namespace

namespace linux_sms {

void setRepliesPerHour(uint32_t cap) { repliesPerHour = cap; }

}  // namespace linux_sms

namespace plat {

HRESULT SmsOpen(const char16_t* ptsMessageProtocol, uint32_t dwMessageModes,
                SMS_HANDLE* psmshHandle, HANDLE* phMessageAvailableEvent) {
  if (ptsMessageProtocol == nullptr || psmshHandle == nullptr ||
      phMessageAvailableEvent == nullptr ||
      !sameText(ptsMessageProtocol, SMS_MSGTYPE_TEXT) ||
      dwMessageModes != SMS_MODE_SEND)
    return E_FAIL;
  // Sending needs the modems; the radio layer has usually asked already.
  linux_modem::startSession(nullptr);
  auto* handle = new SmsObject;
  {
    std::lock_guard<std::mutex> hold(handlesLock);
    openHandles().insert(handle);
  }
  *psmshHandle = handle;
  *phMessageAvailableEvent =
      linuxdev::makeHandle(std::make_unique<MessageEvent>());
  return S_OK;
}

HRESULT SmsSendMessage(SMS_HANDLE smshHandle,
                       const SMS_ADDRESS* /*psmsaSMSCAddress*/,
                       const SMS_ADDRESS* psmsaDestinationAddress,
                       const SYSTEMTIME* /*pstValidityPeriod*/,
                       const uint8_t* pbData, uint32_t dwDataSize,
                       const uint8_t* pbProviderSpecificData,
                       uint32_t dwProviderSpecificDataSize,
                       uint32_t /*smsdeDataEncoding*/, uint32_t /*dwOptions*/,
                       uint32_t* psmsmidMessageID) {
  if (smshHandle == nullptr || !isOpen(smshHandle) ||
      psmsaDestinationAddress == nullptr)
    return E_FAIL;
  // The address must end within its array and hold something.
  const char16_t* address = psmsaDestinationAddress->ptsAddress;
  size_t addressLength = 0;
  while (addressLength < SMS_MAX_ADDRESS_LENGTH && address[addressLength] != 0)
    ++addressLength;
  if (addressLength == 0 || addressLength == SMS_MAX_ADDRESS_LENGTH)
    return E_FAIL;
  // UTF-16 units: an even number of bytes, and bytes to read if any.
  if (dwDataSize % 2 != 0 || dwDataSize > kMaxDataSize ||
      (dwDataSize != 0 && pbData == nullptr) ||
      pbProviderSpecificData == nullptr ||
      dwProviderSpecificDataSize != sizeof(TEXT_PROVIDER_SPECIFIC_DATA))
    return E_FAIL;

  // Little-endian units, read byte by byte: the data has no alignment.
  std::u16string text(dwDataSize / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(pbData[2 * i] | (pbData[2 * i + 1] << 8));
  const std::string number =
      utf8FromUtf16(std::u16string(address, addressLength));

  std::string why;
  if (!send(number, utf8FromUtf16(text), &why)) {
    linux_log::line("SMS to %s not sent: %s", number.c_str(), why.c_str());
    return E_FAIL;
  }
  linux_log::line("SMS to %s sent (%zu UTF-16 units)", number.c_str(),
                  text.size());
  if (psmsmidMessageID != nullptr) {
    static std::mutex idLock;
    static uint32_t lastId = 0;
    std::lock_guard<std::mutex> hold(idLock);
    *psmsmidMessageID = ++lastId;
  }
  return S_OK;
}

HRESULT SmsClose(SMS_HANDLE smshHandle) {
  {
    std::lock_guard<std::mutex> hold(handlesLock);
    if (openHandles().erase(smshHandle) == 0) return E_FAIL;
  }
  delete smshHandle;
  return S_OK;
}

}  // namespace plat
