/*
 * Sends a desktop notification in two asynchronous steps on the main loop. show hands the summary
 * and body to g_bus_get in a heap Pending; onBus takes it back once the session connection arrives
 * and issues the Notify call; onNotified only checks the reply. A failure at either step goes to
 * logMissingOnce, which logs the first failure of any kind and stays silent after that.
 */
#include "platform/linux/notifications.h"

#include <gio/gio.h>

#include <memory>

#include "platform/linux/address_book.h"
#include "platform/linux/log.h"

namespace {

bool missingLogged = false;

void logMissingOnce(const char* why) {
  if (missingLogged) return;
  missingLogged = true;
  linux_log::line("no desktop notifications: %s", why);
}

struct Pending {
  std::string summary;
  std::string body;
};

void onNotified(GObject* bus, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply == nullptr) {
    logMissingOnce(error->message);
    g_error_free(error);
    return;
  }
  g_variant_unref(reply);
}

void onBus(GObject*, GAsyncResult* result, gpointer data) {
  // Owned from here on, so the Pending is freed on the failure return as well as after the call.
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (bus == nullptr) {
    logMissingOnce(error->message);
    g_error_free(error);
    return;
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "category",
                        g_variant_new_string("im.sent"));
  const gchar* const noActions[] = {nullptr};
  // The body may be read as markup: a name or text with "<" or "&" shows
  // as written.
  gchar* body = g_markup_escape_text(pending->body.c_str(), -1);
  // Notify gets the app name, replaces-id 0 for a new notification, no icon, the summary, the
  // escaped body, no actions, the hints, and -1 for the server's default timeout. The returned id
  // is not used.
  g_dbus_connection_call(
      bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susss^asa{sv}i)", "vantoreld", 0u, "",
                    pending->summary.c_str(), body, noActions, &hints, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, onNotified,
      nullptr);
  // g_variant_new copied the string, so body can be freed before the call finishes.
  g_free(body);
  g_object_unref(bus);
}

}  // namespace

namespace linux_notify {

void show(const std::string& summary, const std::string& body) {
  if (!linux_book::sessionBusKnown()) {
    logMissingOnce("no session bus");
    return;
  }
  // GLib keeps the session's connection once made; this only hands it over.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, onBus,
            new Pending{summary, body});
}

}  // namespace linux_notify
