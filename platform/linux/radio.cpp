// The radio layer over ModemManager's Voice interface: it turns the calls
// and their state changes into events of the call tracker, which decides
// what the program hears, and gives the tracker its timers on the main loop.
// Everything runs on the main loop, so records reach the callback one at a
// time, in order.
#include <map>
#include <string>
#include <vector>

#include "platform/linux/call_tracker.h"
#include "platform/linux/log.h"
#include "platform/linux/main_loop.h"
#include "platform/linux/modem_session.h"
#include "platform/linux/radio_settings.h"
#include "platform/radio.h"

struct plat::RilObject {
  plat::RILNOTIFYCALLBACK notify;
  plat::RILRESULTCALLBACK result;  // kept; no command is ever issued
  uint32_t param;
};

namespace {

plat::RilObject registration;
bool registered = false;

struct Call {
  std::string path;
  std::string modemPath;
  MMCall* call = nullptr;  // null until its proxy is made
  GCancellable* loading = nullptr;
};

struct Voice {
  MMModemVoice* voice;
  gulong added;
  gulong deleted;
};

std::map<std::string, Voice> voices;  // by modem path
void (*watchedModemsChanged)(int modems) = nullptr;

void reportWatchedModems() {
  if (watchedModemsChanged != nullptr)
    watchedModemsChanged(static_cast<int>(voices.size()));
}
std::map<std::string, Call*> calls;   // by call path

// The tracker's timers as main loop sources, one per call.
std::map<std::string, guint> timers;

gboolean onTimer(gpointer data);

class LoopPort : public linux_radio::CallPort {
 public:
  void deliver(uint32_t code, const std::vector<uint8_t>& payload) override {
    registration.notify(code, payload.empty() ? nullptr : payload.data(),
                        static_cast<uint32_t>(payload.size()),
                        registration.param);
  }
  void startTimer(const std::string& call, uint32_t ms) override {
    stopTimer(call);
    timers[call] = g_timeout_add_full(
        G_PRIORITY_DEFAULT, ms, onTimer, new std::string(call),
        [](gpointer path) { delete static_cast<std::string*>(path); });
  }
  void stopTimer(const std::string& call) override {
    auto found = timers.find(call);
    if (found == timers.end()) return;
    g_source_remove(found->second);
    timers.erase(found);
  }
  void callOnModem(const std::string& modem) override {
    linux_modem::noteCallModem(modem.c_str());
  }
  void log(const std::string& line) override {
    linux_log::line("%s", line.c_str());
  }
};

LoopPort port;
linux_radio::CallTracker tracker(port);

gboolean onTimer(gpointer data) {
  const std::string call = *static_cast<std::string*>(data);
  timers.erase(call);
  tracker.timerFired(call);
  return G_SOURCE_REMOVE;
}

std::string numberOf(MMCall* call) {
  const char* number = mm_call_get_number(call);
  return number == nullptr ? std::string() : number;
}

void follow(Call* call, MMCallState state) {
  switch (state) {
    case MM_CALL_STATE_RINGING_IN:
    case MM_CALL_STATE_WAITING:
      tracker.ringing(call->path, call->modemPath, numberOf(call->call));
      break;
    case MM_CALL_STATE_ACTIVE:
      tracker.answered(call->path);
      break;
    case MM_CALL_STATE_TERMINATED:
      tracker.ended(call->path);
      break;
    default:
      break;
  }
}

void onNumberKnown(GObject*, GParamSpec*, gpointer data) {
  auto* call = static_cast<Call*>(data);
  tracker.numberKnown(call->path, numberOf(call->call));
}

void dropCall(const std::string& path);

// Without a call app ModemManager keeps every ended call until someone
// deletes it; our proxy of it would stay as long. Dropped from the loop,
// not from inside the proxy's own signal.
void forgetLater(const std::string& path) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) {
        dropCall(*static_cast<std::string*>(data));
        return G_SOURCE_REMOVE;
      },
      new std::string(path),
      [](gpointer data) { delete static_cast<std::string*>(data); });
}

void onStateChanged(MMCall*, gint, gint newState, guint, gpointer data) {
  auto* call = static_cast<Call*>(data);
  follow(call, static_cast<MMCallState>(newState));
  if (newState == MM_CALL_STATE_TERMINATED) forgetLater(call->path);
}

void onCallReady(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  // A new reference each time it is asked for: ask once, drop it once.
  GObject* source = g_async_result_get_source_object(result);
  GObject* made =
      g_async_initable_new_finish(G_ASYNC_INITABLE(source), result, &error);
  g_object_unref(source);
  if (made == nullptr) {
    // Cancelled: the call was deleted meanwhile and `data` is gone.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      linux_log::line("cannot follow a call: %s", error->message);
      forgetLater(static_cast<Call*>(data)->path);
    }
    g_error_free(error);
    return;
  }
  auto* call = static_cast<Call*>(data);
  g_clear_object(&call->loading);
  call->call = MM_CALL(made);
  if (mm_call_get_direction(call->call) != MM_CALL_DIRECTION_INCOMING ||
      mm_call_get_state(call->call) == MM_CALL_STATE_TERMINATED) {
    forgetLater(call->path);
    return;
  }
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
  tracker.ended(path);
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
  reportWatchedModems();
  // A call that was already ringing when we came.
  const gchar* const* present =
      mm_gdbus_modem_voice_get_calls(MM_GDBUS_MODEM_VOICE(voice));
  for (size_t i = 0; present != nullptr && present[i] != nullptr; ++i)
    addCall(modemPath, present[i]);
}

void onModemGone(const char* modemPath) {
  tracker.modemGone(modemPath);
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
  reportWatchedModems();
}

const linux_modem::VoiceWatcher watcher{onVoiceAppeared, onModemGone};

void startWatching() {
  linux_modem::startSession(&watcher);
}

}  // namespace

namespace linux_radio {

void followWatchedModems(void (*changed)(int modems)) {
  watchedModemsChanged = changed;
  reportWatchedModems();
}

void setRingPlan(uint32_t intervalMs, int ringsBeforeReply) {
  linux_log::line("a ring every %u ms while a call rings, up to the ring "
                  "after %d", intervalMs, ringsBeforeReply);
  tracker.setRingPlan(intervalMs, ringsBeforeReply);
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
