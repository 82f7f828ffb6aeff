#include "app/daemon_control.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

#include "platform/linux/config_folder.h"

namespace {

constexpr char kUnit[] = "vantoreld.service";
constexpr int kBusTimeoutMs = 5000;

// A D-Bus call's reply, null when it failed.
GVariant* call(GDBusConnection* bus, const char* service, const char* path,
               const char* interface, const char* method, GVariant* arguments,
               const char* replyType) {
  return g_dbus_connection_call_sync(
      bus, service, path, interface, method, arguments,
      G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NO_AUTO_START,
      kBusTimeoutMs, nullptr, nullptr);
}

bool systemdOnBus(GDBusConnection* bus) {
  GVariant* reply =
      call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
           "org.freedesktop.DBus", "NameHasOwner",
           g_variant_new("(s)", "org.freedesktop.systemd1"), "(b)");
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// Whether the user manager has the unit file: LoadUnit gives every name an
// object, its LoadState says whether a file stood behind it.
bool unitKnown(GDBusConnection* bus) {
  GVariant* reply = call(bus, "org.freedesktop.systemd1",
                         "/org/freedesktop/systemd1",
                         "org.freedesktop.systemd1.Manager", "LoadUnit",
                         g_variant_new("(s)", kUnit), "(o)");
  if (reply == nullptr) return false;
  const gchar* path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  GVariant* state = call(
      bus, "org.freedesktop.systemd1", path, "org.freedesktop.DBus.Properties",
      "Get", g_variant_new("(ss)", "org.freedesktop.systemd1.Unit", "LoadState"),
      "(v)");
  g_variant_unref(reply);
  if (state == nullptr) return false;
  GVariant* value = nullptr;
  g_variant_get(state, "(v)", &value);
  const bool loaded =
      g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) &&
      g_strcmp0(g_variant_get_string(value, nullptr), "loaded") == 0;
  g_variant_unref(value);
  g_variant_unref(state);
  return loaded;
}

// True when the user manager took the start; `handled` false when there is
// no user manager or it does not know the unit.
bool startUnit(bool* handled, std::string* why) {
  *handled = false;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  if (systemdOnBus(bus) && unitKnown(bus)) {
    *handled = true;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
        "org.freedesktop.systemd1.Manager", "StartUnit",
        g_variant_new("(ss)", kUnit, "replace"), G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, &error);
    if (reply != nullptr) g_variant_unref(reply);
    if (error != nullptr) {
      *why = std::string("systemd could not start ") + kUnit + ": " +
             error->message;
      g_error_free(error);
    }
    g_object_unref(bus);
    return reply != nullptr;
  }
  g_object_unref(bus);
  return false;
}

// In the child before it runs the daemon: a session of its own, so that it
// lives on when the app and its terminal end.
void ownSession(gpointer) { setsid(); }

bool spawnDaemon(std::string* why) {
  const std::string program = daemonProgram();
  if (program.empty()) {
    *why = "vantoreld was not found (set VANTOREL_DAEMON or PATH)";
    return false;
  }
  const std::string folder =
      linuxdev::xdgFolder("XDG_STATE_HOME", ".local/state");
  if (folder.empty()) {
    *why = "no state folder: neither XDG_STATE_HOME nor HOME is set";
    return false;
  }
  const std::string logFolder = folder + "/vantorel";
  const std::string log = logFolder + "/vantoreld.log";
  g_mkdir_with_parents(logFolder.c_str(), 0700);
  const int out =
      open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) {
    *why = "cannot write " + log;
    return false;
  }
  const char* argv[] = {program.c_str(), "run", nullptr};
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks twice: the daemon is no
  // child of the app, and nothing is left to reap.
  const gboolean spawned = g_spawn_async_with_pipes_and_fds(
      nullptr, argv, nullptr, G_SPAWN_STDIN_FROM_DEV_NULL, ownSession,
      nullptr, -1, out, out, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
      nullptr, &error);
  close(out);
  if (!spawned) {
    *why = std::string("cannot start ") + program + ": " + error->message;
    g_error_free(error);
  }
  return spawned;
}

}  // namespace

std::string daemonProgram() {
  const char* chosen = g_getenv("VANTOREL_DAEMON");
  if (chosen != nullptr && *chosen != 0) return chosen;
  gchar* found = g_find_program_in_path("vantoreld");
  if (found == nullptr) return std::string();
  std::string program = found;
  g_free(found);
  return program;
}

bool startDaemon(std::string* why) {
  bool handled = false;
  if (startUnit(&handled, why) || handled) return why->empty();
  return spawnDaemon(why);
}

std::string daemonStatusText(const linuxdev::DaemonStatus& status) {
  if (!status.running) return "Daemon: not running";
  if (status.modems < 0) return "Daemon: running";
  if (status.modems == 0) return "Daemon: running, no modem";
  return "Daemon: running, watching " + std::to_string(status.modems) +
         (status.modems == 1 ? " modem" : " modems");
}
