/*
 * Finds the operator code synchronously, for a command that runs no loop. It opens the system bus
 * and a ModemManager object manager without auto-start, reads each modem's 3GPP operator code, and
 * returns the code of the modem with the lowest number. Any failure along the way returns an empty
 * string.
 */
#include <libmm-glib.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/linux/network_operator.h"

namespace linux_modem {

std::string operatorCodeNow() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  if (bus == nullptr) return {};
  MMManager* manager = mm_manager_new_sync(
      bus, G_DBUS_OBJECT_MANAGER_CLIENT_FLAGS_DO_NOT_AUTO_START, nullptr,
      nullptr);
  g_object_unref(bus);
  if (manager == nullptr) return {};
  // By modem number, as the daemon picks its modem.
  std::map<long, std::string> codes;
  GList* modems =
      g_dbus_object_manager_get_objects(G_DBUS_OBJECT_MANAGER(manager));
  for (GList* at = modems; at != nullptr; at = at->next) {
    MMObject* modem = MM_OBJECT(at->data);
    MMModem3gpp* gpp = mm_object_peek_modem_3gpp(modem);
    const char* code =
        gpp != nullptr ? mm_modem_3gpp_get_operator_code(gpp) : nullptr;
    const char* slash = std::strrchr(mm_object_get_path(modem), '/');
    // std::map orders by modem number, so begin() below is the lowest. emplace keeps the first
    // code for a repeated number.
    if (code != nullptr && *code != 0 && slash != nullptr)
      codes.emplace(std::strtol(slash + 1, nullptr, 10), code);
  }
  g_list_free_full(modems, g_object_unref);
  g_object_unref(manager);
  return codes.empty() ? std::string() : codes.begin()->second;
}

}  // namespace linux_modem
