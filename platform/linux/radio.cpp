// The radio layer over ModemManager's Voice interface. An incoming call
// that rings gives the caller-identification record and a first ring;
// ModemManager reports no single rings, so while the call stays ringing-in
// a ring record follows every ring interval; the call becoming active gives
// the connect record and its end the end record. Everything runs on the
// main loop, so records reach the callback one at a time, in order.
#include <map>
#include <string>
#include <vector>

#include "platform/linux/log.h"
#include "platform/linux/main_loop.h"
#include "platform/linux/modem_session.h"
#include "platform/linux/radio_settings.h"
#include "platform/radio.h"
#include "platform/common/radio_records.h"

struct plat::RilObject {
  plat::RILNOTIFYCALLBACK notify;
  plat::RILRESULTCALLBACK result;  // kept; no command is ever issued
  uint32_t param;
};

namespace {

plat::RilObject registration;
bool registered = false;
uint32_t ringInterval = linux_radio::kDefaultRingIntervalMs;
int ringsBeforeReply = 2;

struct Call {
  std::string path;
  std::string modemPath;
  MMCall* call = nullptr;  // null until its proxy is made
  GCancellable* loading = nullptr;
  bool announced = false;  // the caller identification went out
  bool connected = false;
  bool ended = false;
  guint ringSource = 0;
  guint numberGrace = 0;
};

struct Voice {
  MMModemVoice* voice;
  gulong added;
  gulong deleted;
};

std::map<std::string, Voice> voices;  // by modem path
std::map<std::string, Call*> calls;   // by call path

// ModemManager may learn the number just after the call appears (RING comes
// before +CLIP); this long it waits for the number before announcing.
constexpr guint kNumberGraceMs = 1000;

void deliver(uint32_t code, const std::vector<uint8_t>& payload) {
  registration.notify(code, payload.empty() ? nullptr : payload.data(),
                      static_cast<uint32_t>(payload.size()),
                      registration.param);
}

void deliverRing() {
  deliver(kRingCode, std::vector<uint8_t>(plat::RILRINGINFO_SIZE, 0));
}

const char* numberOf(Call* call) {
  const char* number = mm_call_get_number(call->call);
  return number != nullptr && *number != 0 ? number : "(no number)";
}

void stopTimers(Call* call) {
  if (call->ringSource != 0) g_source_remove(call->ringSource);
  if (call->numberGrace != 0) g_source_remove(call->numberGrace);
  call->ringSource = 0;
  call->numberGrace = 0;
}

gboolean onRingInterval(gpointer) {
  deliverRing();
  return G_SOURCE_CONTINUE;
}

void announce(Call* call) {
  stopTimers(call);
  if (call->announced || call->ended || call->connected) return;
  call->announced = true;
  const char* number = mm_call_get_number(call->call);
  if (number == nullptr) number = "";
  linux_log::line("incoming call from %s on %s", numberOf(call),
                  call->modemPath.c_str());
  linux_modem::noteCallModem(call->modemPath.c_str());
  deliver(plat::RIL_NOTIFY_CALLERID,
          makeCallerRecord(number, plat::RILREMOTEPARTYINFO_SIZE));
  deliverRing();
  call->ringSource = g_timeout_add(ringInterval, onRingInterval, nullptr);
}

gboolean onNumberGraceOver(gpointer data) {
  auto* call = static_cast<Call*>(data);
  call->numberGrace = 0;
  announce(call);
  return G_SOURCE_REMOVE;
}

void onNumberKnown(GObject*, GParamSpec*, gpointer data) {
  auto* call = static_cast<Call*>(data);
  if (call->numberGrace != 0) announce(call);
}

void ringing(Call* call) {
  if (call->announced || call->numberGrace != 0) return;
  const char* number = mm_call_get_number(call->call);
  if (number != nullptr && *number != 0) {
    announce(call);
    return;
  }
  call->numberGrace = g_timeout_add(kNumberGraceMs, onNumberGraceOver, call);
}

void connected(Call* call) {
  stopTimers(call);
  if (!call->announced || call->connected || call->ended) return;
  call->connected = true;
  linux_log::line("call from %s answered", numberOf(call));
  deliver(kConnectCode, std::vector<uint8_t>(plat::RILCONNECTINFO_SIZE, 0));
}

void ended(Call* call) {
  stopTimers(call);
  if (!call->announced || call->ended) return;
  call->ended = true;
  linux_log::line("call from %s ended", numberOf(call));
  deliver(kCallEndCode, {});
}

void follow(Call* call, MMCallState state) {
  switch (state) {
    case MM_CALL_STATE_RINGING_IN:
      ringing(call);
      break;
    case MM_CALL_STATE_ACTIVE:
      connected(call);
      break;
    case MM_CALL_STATE_TERMINATED:
      ended(call);
      break;
    default:
      break;
  }
}

void onStateChanged(MMCall*, gint, gint newState, guint, gpointer data) {
  follow(static_cast<Call*>(data), static_cast<MMCallState>(newState));
}

void onCallReady(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GObject* made = g_async_initable_new_finish(
      G_ASYNC_INITABLE(g_async_result_get_source_object(result)), result,
      &error);
  g_object_unref(g_async_result_get_source_object(result));
  if (made == nullptr) {
    // Cancelled: the call was deleted meanwhile and `data` is gone.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      linux_log::line("cannot follow a call: %s", error->message);
    g_error_free(error);
    return;
  }
  auto* call = static_cast<Call*>(data);
  g_clear_object(&call->loading);
  call->call = MM_CALL(made);
  if (mm_call_get_direction(call->call) != MM_CALL_DIRECTION_INCOMING) return;
  g_signal_connect(call->call, "state-changed", G_CALLBACK(onStateChanged),
                   call);
  g_signal_connect(call->call, "notify::number", G_CALLBACK(onNumberKnown),
                   call);
  follow(call, mm_call_get_state(call->call));
}

void addCall(const std::string& modemPath, const char* path) {
  if (calls.count(path) != 0) return;
  GDBusConnection* bus = linux_modem::sessionConnection();
  if (bus == nullptr) return;
  auto* call = new Call;
  call->path = path;
  call->modemPath = modemPath;
  call->loading = g_cancellable_new();
  calls[path] = call;
  g_async_initable_new_async(
      MM_TYPE_CALL, G_PRIORITY_DEFAULT, call->loading, onCallReady, call,
      "g-flags", G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START, "g-name",
      MM_DBUS_SERVICE, "g-connection", bus, "g-object-path", path,
      "g-interface-name", MM_DBUS_INTERFACE_CALL, nullptr);
}

// A call that goes without an end (deleted early, or its modem gone) still
// ends for the engine, so no count or timer outlives it.
void dropCall(const std::string& path) {
  auto found = calls.find(path);
  if (found == calls.end()) return;
  Call* call = found->second;
  calls.erase(found);
  if (call->call != nullptr) ended(call);
  stopTimers(call);
  if (call->loading != nullptr) {
    g_cancellable_cancel(call->loading);
    g_object_unref(call->loading);
  }
  if (call->call != nullptr) {
    g_signal_handlers_disconnect_by_data(call->call, call);
    g_object_unref(call->call);
  }
  delete call;
}

void onCallAdded(MMModemVoice* voice, const gchar* path, gpointer) {
  addCall(mm_modem_voice_get_path(voice), path);
}

void onCallDeleted(MMModemVoice*, const gchar* path, gpointer) {
  dropCall(path);
}

void onVoiceAppeared(MMObject* modem, MMModemVoice* voice) {
  const std::string modemPath = mm_object_get_path(modem);
  auto found = voices.find(modemPath);
  if (found != voices.end() && found->second.voice == voice) return;
  if (found != voices.end()) {
    g_signal_handler_disconnect(found->second.voice, found->second.added);
    g_signal_handler_disconnect(found->second.voice, found->second.deleted);
    g_object_unref(found->second.voice);
  }
  Voice watched{MM_MODEM_VOICE(g_object_ref(voice)), 0, 0};
  watched.added = g_signal_connect(voice, "call-added",
                                   G_CALLBACK(onCallAdded), nullptr);
  watched.deleted = g_signal_connect(voice, "call-deleted",
                                     G_CALLBACK(onCallDeleted), nullptr);
  voices[modemPath] = watched;
  linux_log::line("watching calls on %s", modemPath.c_str());
  // A call that was already ringing when we came.
  const gchar* const* present =
      mm_gdbus_modem_voice_get_calls(MM_GDBUS_MODEM_VOICE(voice));
  for (size_t i = 0; present != nullptr && present[i] != nullptr; ++i)
    addCall(modemPath, present[i]);
}

void onModemGone(const char* modemPath) {
  std::vector<std::string> ofModem;
  for (auto& [path, call] : calls)
    if (call->modemPath == modemPath) ofModem.push_back(path);
  for (auto& path : ofModem) dropCall(path);
  auto found = voices.find(modemPath);
  if (found == voices.end()) return;
  g_signal_handler_disconnect(found->second.voice, found->second.added);
  g_signal_handler_disconnect(found->second.voice, found->second.deleted);
  g_object_unref(found->second.voice);
  voices.erase(found);
}

const linux_modem::VoiceWatcher watcher{onVoiceAppeared, onModemGone};

void startWatching() {
  linux_log::line("a ring every %u ms while a call rings", ringInterval);
  linux_modem::startSession(&watcher);
}

}  // namespace

namespace linux_radio {

void setRingPlan(uint32_t intervalMs, int rings) {
  ringInterval = intervalMs;
  ringsBeforeReply = rings;
}

}  // namespace linux_radio

namespace plat {

HRESULT RIL_Initialize(uint32_t /*dwIndex*/, RILRESULTCALLBACK resultCallback,
                       RILNOTIFYCALLBACK notifyCallback,
                       uint32_t /*dwNotificationClasses*/, uint32_t dwParam,
                       HRIL* lphRil) {
  // One registration per process: there is one engine to tell.
  if (notifyCallback == nullptr || lphRil == nullptr || registered)
    return E_FAIL;
  registered = true;
  registration = RilObject{notifyCallback, resultCallback, dwParam};
  // The program registers from its watcher thread; ModemManager is watched
  // from the loop.
  if (!linux_loop::post(startWatching)) return E_FAIL;
  *lphRil = &registration;
  return S_OK;
}

}  // namespace plat
