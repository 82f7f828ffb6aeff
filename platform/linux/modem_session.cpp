#include "platform/linux/modem_session.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/linux/log.h"
#include "platform/linux/main_loop.h"
#include "platform/linux/network_operator.h"

namespace {

struct Session {
  GDBusConnection* bus = nullptr;
  MMManager* manager = nullptr;
  std::string callModem;  // guarded by modemsLock
  const linux_modem::VoiceWatcher* watcher = nullptr;
  bool reportedNoModem = false;
  std::string operatorCode;
  void (*operatorChanged)() = nullptr;
};

Session session;
std::once_flag started;

// Modems by their number, so "the first" is the lowest one; guarded because
// the SMS service may look from another thread.
std::mutex modemsLock;
std::map<long, MMObject*>& modems() {
  static auto* known = new std::map<long, MMObject*>;
  return *known;
}

long modemNumber(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? -1 : std::strtol(slash + 1, nullptr, 10);
}

void reportIfNoModem() {
  bool none = false;
  {
    std::lock_guard<std::mutex> hold(modemsLock);
    none = modems().empty();
  }
  if (none && !session.reportedNoModem) {
    linux_log::line("no modem found; watching goes on and takes up the "
                    "first one that appears");
    session.reportedNoModem = true;
  }
  if (!none) session.reportedNoModem = false;
}

void lookAtVoice(MMObject* modem) {
  MMModemVoice* voice = mm_object_peek_modem_voice(modem);
  if (voice != nullptr && session.watcher != nullptr)
    session.watcher->voiceAppeared(modem, voice);
}

// The first modem's operator code, read afresh: registering, roaming and a
// modem that goes away all change it.
void lookAtOperators() {
  std::string code;
  {
    std::lock_guard<std::mutex> hold(modemsLock);
    for (auto& [number, modem] : modems()) {
      MMModem3gpp* gpp = mm_object_peek_modem_3gpp(modem);
      const char* found =
          gpp != nullptr ? mm_modem_3gpp_get_operator_code(gpp) : nullptr;
      if (found != nullptr && *found != 0) {
        code = found;
        break;
      }
    }
  }
  if (code == session.operatorCode) return;
  session.operatorCode = code;
  linux_log::line("network operator %s", code.empty() ? "none" : code.c_str());
  if (session.operatorChanged != nullptr) session.operatorChanged();
}

void onOperatorCode(GObject*, GParamSpec*, gpointer) { lookAtOperators(); }

// Each modem's 3GPP interface is followed once, however often the modem
// or its interfaces are announced.
void followOperatorOf(MMObject* modem) {
  MMModem3gpp* gpp = mm_object_peek_modem_3gpp(modem);
  constexpr char kFollowed[] = "vantorel-followed";
  if (gpp != nullptr &&
      g_object_get_data(G_OBJECT(gpp), kFollowed) == nullptr) {
    g_object_set_data(G_OBJECT(gpp), kFollowed, GINT_TO_POINTER(1));
    g_signal_connect(gpp, "notify::operator-code", G_CALLBACK(onOperatorCode),
                     nullptr);
  }
  lookAtOperators();
}

void onObjectAdded(GDBusObjectManager*, GDBusObject* object, gpointer) {
  MMObject* modem = MM_OBJECT(object);
  const char* path = mm_object_get_path(modem);
  {
    std::lock_guard<std::mutex> hold(modemsLock);
    auto& slot = modems()[modemNumber(path)];
    if (slot != nullptr) g_object_unref(slot);
    slot = MM_OBJECT(g_object_ref(modem));
  }
  linux_log::line("modem %s appeared", path);
  session.reportedNoModem = false;
  lookAtVoice(modem);
  followOperatorOf(modem);
}

void onObjectRemoved(GDBusObjectManager*, GDBusObject* object, gpointer) {
  const char* path = g_dbus_object_get_object_path(object);
  linux_log::line("modem %s went away", path);
  if (session.watcher != nullptr) session.watcher->modemGone(path);
  {
    std::lock_guard<std::mutex> hold(modemsLock);
    auto found = modems().find(modemNumber(path));
    if (found != modems().end()) {
      g_object_unref(found->second);
      modems().erase(found);
    }
  }
  reportIfNoModem();
  lookAtOperators();
}

// The Voice interface comes once the modem has been set up, often after the
// modem object itself.
void onInterfaceAdded(GDBusObjectManager*, GDBusObject* object,
                      GDBusInterface*, gpointer) {
  lookAtVoice(MM_OBJECT(object));
  followOperatorOf(MM_OBJECT(object));
}

void onManagerReady(GObject*, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  session.manager = mm_manager_new_finish(result, &error);
  if (session.manager == nullptr) {
    linux_log::line("cannot reach ModemManager on the system bus: %s",
                    error->message);
    g_error_free(error);
    return;
  }
  GDBusObjectManager* objects = G_DBUS_OBJECT_MANAGER(session.manager);
  g_signal_connect(objects, "object-added", G_CALLBACK(onObjectAdded),
                   nullptr);
  g_signal_connect(objects, "object-removed", G_CALLBACK(onObjectRemoved),
                   nullptr);
  g_signal_connect(objects, "interface-added", G_CALLBACK(onInterfaceAdded),
                   nullptr);
  GList* present = g_dbus_object_manager_get_objects(objects);
  for (GList* at = present; at != nullptr; at = at->next)
    onObjectAdded(objects, G_DBUS_OBJECT(at->data), nullptr);
  g_list_free_full(present, g_object_unref);
  reportIfNoModem();
}

// Without the system bus no call can reach us: end with a failure, so that
// the service manager starts us again once the bus is back.
void onBusClosed(GDBusConnection*, gboolean, GError* error, gpointer) {
  linux_log::line("lost the system bus%s%s; ending",
                  error != nullptr ? ": " : "",
                  error != nullptr ? error->message : "");
  linux_loop::quit(1);
}

gboolean connectOnLoop(gpointer) {
  GError* error = nullptr;
  session.bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (session.bus == nullptr) {
    linux_log::line("no system bus: %s; ending", error->message);
    g_error_free(error);
    linux_loop::quit(1);
    return G_SOURCE_REMOVE;
  }
  // GLib's default for this shared connection is to raise SIGTERM when it
  // closes, which would look like an ordinary stop.
  g_dbus_connection_set_exit_on_close(session.bus, FALSE);
  g_signal_connect(session.bus, "closed", G_CALLBACK(onBusClosed), nullptr);
  // Not started on demand: a ModemManager that starts later is picked up.
  mm_manager_new(session.bus,
                 G_DBUS_OBJECT_MANAGER_CLIENT_FLAGS_DO_NOT_AUTO_START,
                 nullptr, onManagerReady, nullptr);
  return G_SOURCE_REMOVE;
}

// A watcher that comes after the session hears of the modems already there.
gboolean setWatcherOnLoop(gpointer watcher) {
  if (session.watcher != nullptr) return G_SOURCE_REMOVE;
  session.watcher = static_cast<const linux_modem::VoiceWatcher*>(watcher);
  std::map<long, MMObject*> present;
  {
    std::lock_guard<std::mutex> hold(modemsLock);
    present = modems();
    for (auto& entry : present) g_object_ref(entry.second);
  }
  for (auto& entry : present) {
    lookAtVoice(entry.second);
    g_object_unref(entry.second);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

namespace linux_modem {

void startSession(const VoiceWatcher* watcher) {
  std::call_once(started, [] {
    g_main_context_invoke(nullptr, connectOnLoop, nullptr);
  });
  if (watcher != nullptr)
    g_main_context_invoke(nullptr, setWatcherOnLoop,
                          const_cast<VoiceWatcher*>(watcher));
}

void noteCallModem(const char* modemPath) {
  std::lock_guard<std::mutex> hold(modemsLock);
  session.callModem = modemPath;
}

MMModemMessaging* messagingForReply() {
  std::lock_guard<std::mutex> hold(modemsLock);
  auto ofCall = modems().find(modemNumber(session.callModem.c_str()));
  if (!session.callModem.empty() && ofCall != modems().end()) {
    MMModemMessaging* messaging = mm_object_get_modem_messaging(ofCall->second);
    if (messaging != nullptr) return messaging;
  }
  for (auto& [number, modem] : modems()) {
    MMModemMessaging* messaging = mm_object_get_modem_messaging(modem);
    if (messaging != nullptr) return messaging;
  }
  return nullptr;
}

std::string operatorCode() { return session.operatorCode; }

void followOperator(void (*changed)()) { session.operatorChanged = changed; }

GDBusConnection* sessionConnection() {
  if (session.manager == nullptr) return nullptr;
  return g_dbus_object_manager_client_get_connection(
      G_DBUS_OBJECT_MANAGER_CLIENT(session.manager));
}

}  // namespace linux_modem
