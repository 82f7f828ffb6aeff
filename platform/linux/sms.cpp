// The SMS service over ModemManager's Messaging interface. A message is
// created with the number and the text (UTF-8, converted exactly from the
// UTF-16 the program holds) on the modem of the call, or on the modem with
// the lowest number that has Messaging when that one has none. The program
// expects a send to return at once, as on the handset, and calls it under
// its call lock: so SmsSendMessage only checks and starts the work, and the
// create, the send and the removal of the SMS object run asynchronously on
// the main loop, each reply with its own number, text and modem. The outcome
// is logged and reported to the daemon.
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/common/sms_arguments.h"
#include "platform/common/utf8.h"
#include "platform/linux/kernel_object.h"
#include "platform/linux/log.h"
#include "platform/linux/modem_session.h"
#include "platform/linux/reply_cap.h"
#include "platform/linux/reply_report.h"
#include "platform/linux/sms_settings.h"
#include "platform/sms.h"

struct plat::SmsObject {};

namespace {

// The message-available event is never waited on; the program closes it.
class MessageEvent : public linuxdev::KernelObject {};

// ModemManager gives a send five minutes; waiting a little longer lets its
// own verdict be the one logged.
constexpr gint kSendTimeoutMs = (5 * 60 + 30) * 1000;

std::mutex handlesLock;
std::set<plat::SmsObject*>& openHandles() {
  static auto* open = new std::set<plat::SmsObject*>;
  return *open;
}

bool isOpen(plat::SmsObject* handle) {
  std::lock_guard<std::mutex> hold(handlesLock);
  return openHandles().count(handle) != 0;
}

std::mutex capLock;
uint32_t repliesPerHour = linux_sms::kDefaultRepliesPerHour;  // capLock
linux_sms::ReplyCap& replyCap() {
  static auto* cap = new linux_sms::ReplyCap;
  return *cap;
}

// Counts the reply when the cap allows it; *cap says which cap held.
bool withinCap(uint32_t* cap) {
  std::lock_guard<std::mutex> hold(capLock);
  *cap = repliesPerHour;
  const uint64_t nowMs = static_cast<uint64_t>(g_get_monotonic_time()) / 1000;
  return replyCap().admit(nowMs, *cap);
}

linux_sms::DescribeReply describeReply = nullptr;
linux_sms::ReportReply reportReply = nullptr;

// One reply on its way; it owns a reference to the modem it leaves on.
struct Outgoing {
  linux_sms::ReplyOutcome outcome;
  size_t units = 0;
  MMModemMessaging* messaging = nullptr;
  MMSms* sms = nullptr;

  ~Outgoing() {
    if (sms != nullptr) g_object_unref(sms);
    if (messaging != nullptr) g_object_unref(messaging);
  }
};

void report(Outgoing* reply, bool sent, const char* why) {
  reply->outcome.sent = sent;
  reply->outcome.why = why;
  if (reportReply != nullptr) reportReply(reply->outcome);
}

void notSent(Outgoing* reply, const char* why) {
  linux_log::line("SMS to %s not sent: %s", reply->outcome.number.c_str(),
                  why);
  report(reply, false, why);
}

// ModemManager's own words, without the D-Bus error name before them.
void notSent(Outgoing* reply, GError* error) {
  g_dbus_error_strip_remote_error(error);
  notSent(reply, static_cast<const char*>(error->message));
}

void onDeleted(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Outgoing> reply(static_cast<Outgoing*>(data));
  GError* error = nullptr;
  if (!mm_modem_messaging_delete_finish(reply->messaging, result, &error)) {
    linux_log::line("SMS object %s not deleted: %s",
                    mm_sms_get_path(reply->sms), error->message);
    g_error_free(error);
  }
}

// Sent or failed, the SMS object has served: ModemManager would keep it
// until it is deleted.
void deleteSms(Outgoing* reply) {
  mm_modem_messaging_delete(reply->messaging, mm_sms_get_path(reply->sms),
                            nullptr, onDeleted, reply);
}

void onSent(GObject*, GAsyncResult* result, gpointer data) {
  auto* reply = static_cast<Outgoing*>(data);
  GError* error = nullptr;
  if (mm_sms_send_finish(reply->sms, result, &error)) {
    linux_log::line("SMS to %s sent (%zu UTF-16 units)",
                    reply->outcome.number.c_str(), reply->units);
    report(reply, true, "");
  } else {
    notSent(reply, error);
    g_error_free(error);
  }
  deleteSms(reply);
}

void onCreated(GObject*, GAsyncResult* result, gpointer data) {
  auto* reply = static_cast<Outgoing*>(data);
  GError* error = nullptr;
  reply->sms = mm_modem_messaging_create_finish(reply->messaging, result,
                                                &error);
  if (reply->sms == nullptr) {
    notSent(reply, error);
    g_error_free(error);
    delete reply;
    return;
  }
  g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(reply->sms), kSendTimeoutMs);
  mm_sms_send(reply->sms, nullptr, onSent, reply);
}

gboolean startOnLoop(gpointer data) {
  auto* reply = static_cast<Outgoing*>(data);
  MMSmsProperties* properties = mm_sms_properties_new();
  mm_sms_properties_set_number(properties, reply->outcome.number.c_str());
  mm_sms_properties_set_text(properties, reply->outcome.text.c_str());
  g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(reply->messaging),
                                   kSendTimeoutMs);
  mm_modem_messaging_create(reply->messaging, properties, nullptr, onCreated,
                            reply);
  g_object_unref(properties);
  return G_SOURCE_REMOVE;
}

}  // namespace

namespace linux_sms {

void setReplyReporting(DescribeReply describe, ReportReply report) {
  describeReply = describe;
  reportReply = report;
}

void setRepliesPerHour(uint32_t cap) {
  std::lock_guard<std::mutex> hold(capLock);
  repliesPerHour = cap;
}

}  // namespace linux_sms

namespace plat {

HRESULT SmsOpen(const char16_t* ptsMessageProtocol, uint32_t dwMessageModes,
                SMS_HANDLE* psmshHandle, HANDLE* phMessageAvailableEvent) {
  if (!sms_arguments::openable(ptsMessageProtocol, dwMessageModes,
                               psmshHandle, phMessageAvailableEvent))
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
  size_t addressLength = 0;
  if (sms_arguments::checkSend(
          smshHandle != nullptr && isOpen(smshHandle), psmsaDestinationAddress,
          pbData, dwDataSize, pbProviderSpecificData,
          dwProviderSpecificDataSize,
          &addressLength) != sms_arguments::Fault::kNone)
    return E_FAIL;

  auto reply = std::make_unique<Outgoing>();
  // Little-endian units, read byte by byte: the data has no alignment.
  std::u16string text(dwDataSize / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(pbData[2 * i] | (pbData[2 * i + 1] << 8));
  reply->outcome.number = utf8FromUtf16(std::u16string(
      psmsaDestinationAddress->ptsAddress, addressLength));
  reply->outcome.text = utf8FromUtf16(text);
  reply->units = text.size();
  if (describeReply != nullptr) describeReply(&reply->outcome);

  // The modem is chosen now: by the time the loop runs the work, another
  // call may have rung on another modem.
  reply->messaging = linux_modem::messagingForReply();
  if (reply->messaging == nullptr) {
    notSent(reply.get(), "no modem with messaging");
    return E_FAIL;
  }
  uint32_t cap = 0;
  if (!withinCap(&cap)) {
    notSent(reply.get(), (std::to_string(cap) +
                          " replies in the last hour already, as many as "
                          "MaxRepliesPerHour allows")
                             .c_str());
    return E_FAIL;
  }
  g_main_context_invoke(nullptr, startOnLoop, reply.release());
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
