/*
 * Reads the session's system address book through libebook and reports when it changes. A single
 * EBookClient, held in a file-wide pointer, is opened lazily by connectBook and reused by
 * readAddressBook and followAddressBook. followAddressBook adds a live view over the same query;
 * its add, modify and remove signals, like the client's backend-died signal, call the stored
 * onChanged callback. When the service dies or a read fails, dropBook stops the view and releases
 * the client, so the next call connects again. sessionBusKnown gates every bus access, and
 * sessionHasAddressBook asks the bus daemon itself whether the registry's name is owned or
 * activatable.
 */
#include "platform/linux/address_book.h"

#include <libebook/libebook.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/common/utf8.h"
#include "platform/linux/log.h"

namespace {

// The name of the address book's source registry on the session bus; the
// number moves only with an incompatible change of its interface.
constexpr char kRegistryName[] = "org.gnome.evolution.dataserver.Sources5";
// The system address book is a local one, always there: waiting for it to
// report itself online would hold up every start, or hang without a network
// (0 waits without limit). This value asks for no wait at all.
constexpr guint32 kNoWait = static_cast<guint32>(-1);

// One connection for the whole process: a daemon re-reads the book at every
// change, and a new connection costs more than the reading.
EBookClient* book = nullptr;
// The live view made by followAddressBook, or null when nothing follows; its reference is released
// by dropBook or by followAddressBook(nullptr).
EBookClientView* view = nullptr;
// The callback stored by followAddressBook and called from onViewChange and onBackendDied; null
// when no one follows.
void (*onChanged)() = nullptr;

// Logs and then frees the error; the caller's variable is left pointing at the freed error, so it
// must not be used again. A null error logs a fixed reason.
void logError(const char* what, GError* error) {
  linux_log::line("address book: %s: %s", what,
                  error != nullptr ? error->message : "no reason given");
  g_clear_error(&error);
}

// Stops the view before releasing it, then releases the client; both pointers end null, so the
// next connectBook opens a new connection.
void dropBook() {
  if (view != nullptr) {
    e_book_client_view_stop(view, nullptr);
    g_clear_object(&view);
  }
  g_clear_object(&book);
}

// Connected in connectBook to the client's "backend-died" signal: it drops the dead connection and
// tells the follower, and a later read or follow call reconnects.
void onBackendDied(EClient*, gpointer) {
  linux_log::line("address book: its service went away");
  dropBook();
  if (onChanged != nullptr) onChanged();
}

}  // namespace

namespace linux_book {

bool sessionBusKnown() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr ||
         (runtime != nullptr &&
          g_file_test((std::string(runtime) + "/bus").c_str(),
                      G_FILE_TEST_EXISTS));
}

}  // namespace linux_book

namespace {

// Returns the cached client when there is one. Otherwise the registry is needed only to find the
// built-in address book source, so the registry and the source are both released right after the
// connect, whether or not it succeeded.
EBookClient* connectBook() {
  if (book != nullptr) return book;
  if (!linux_book::sessionBusKnown()) {
    linux_log::line("address book: there is no session bus");
    return nullptr;
  }
  GError* error = nullptr;
  ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
  if (registry == nullptr) {
    logError("no source registry", error);
    return nullptr;
  }
  ESource* source = e_source_registry_ref_builtin_address_book(registry);
  // Without a built-in source the connect is skipped and error stays null, so the log shows the
  // fixed reason.
  EClient* client =
      source != nullptr
          ? e_book_client_connect_sync(source, kNoWait, nullptr, &error)
          : nullptr;
  if (source != nullptr) g_object_unref(source);
  g_object_unref(registry);
  if (client == nullptr) {
    logError("cannot open the system address book", error);
    return nullptr;
  }
  // This reference becomes the file-wide book and stays owned until dropBook.
  book = E_BOOK_CLIENT(client);
  g_signal_connect(book, "backend-died", G_CALLBACK(onBackendDied), nullptr);
  return book;
}

// Copies a string field out of the contact and frees libebook's copy; a missing field gives an
// empty string.
std::string field(EContact* contact, EContactField which) {
  auto* text = static_cast<gchar*>(e_contact_get(contact, which));
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

// A contact together with its UTF-8 family name, given name and uid, which are kept beside it only
// as sort keys.
struct Read {
  std::string family, given, uid;
  vcard::Contact contact;
};

Read readOne(EContact* contact) {
  Read r;
  r.family = field(contact, E_CONTACT_FAMILY_NAME);
  r.given = field(contact, E_CONTACT_GIVEN_NAME);
  r.uid = field(contact, E_CONTACT_UID);
  vcard::Contact& c = r.contact;
  c.firstName = utf16FromUtf8(r.given);
  c.lastName = utf16FromUtf8(r.family);
  c.home = utf16FromUtf8(field(contact, E_CONTACT_PHONE_HOME));
  c.home2 = utf16FromUtf8(field(contact, E_CONTACT_PHONE_HOME_2));
  c.business = utf16FromUtf8(field(contact, E_CONTACT_PHONE_BUSINESS));
  c.business2 = utf16FromUtf8(field(contact, E_CONTACT_PHONE_BUSINESS_2));
  c.mobile = utf16FromUtf8(field(contact, E_CONTACT_PHONE_MOBILE));
  c.car = utf16FromUtf8(field(contact, E_CONTACT_PHONE_CAR));
  c.categories = utf16FromUtf8(field(contact, E_CONTACT_CATEGORIES));
  return r;
}

// Builds the query text that matches every contact, shared by the read and the view; the query
// object is freed once its string is taken.
std::string everyContact() {
  EBookQuery* query = e_book_query_any_field_contains("");
  gchar* text = e_book_query_to_string(query);
  e_book_query_unref(query);
  std::string sexp = text;
  g_free(text);
  return sexp;
}

// One handler for all three view signals: it ignores which contacts changed and only tells the
// follower.
void onViewChange(EBookClientView*, const GSList*, gpointer) {
  if (onChanged != nullptr) onChanged();
}

// Calls a method of the bus daemon itself, synchronously, with the default timeout, and checks the
// reply against the given type. Any failure, a type mismatch included, leaves *reply null; the
// error is not collected.
bool hasReply(GDBusConnection* bus, const char* method, GVariant* arguments,
              const char* type, GVariant** reply) {
  *reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
      "org.freedesktop.DBus", method, arguments, G_VARIANT_TYPE(type),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  return *reply != nullptr;
}

}  // namespace

namespace linux_book {

// Asks first whether the registry's name has an owner. Only if it has none does it list the
// activatable names and look for an exact match. Returns false when no bus can be reached.
bool sessionHasAddressBook() {
  if (!linux_book::sessionBusKnown()) return false;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  bool found = false;
  GVariant* reply = nullptr;
  if (hasReply(bus, "NameHasOwner", g_variant_new("(s)", kRegistryName),
               "(b)", &reply)) {
    g_variant_get(reply, "(b)", &found);
    g_variant_unref(reply);
  }
  if (!found && hasReply(bus, "ListActivatableNames", nullptr, "(as)", &reply)) {
    GVariantIter* names = nullptr;
    const gchar* name = nullptr;
    g_variant_get(reply, "(as)", &names);
    while (!found && g_variant_iter_loop(names, "&s", &name))
      found = std::string(name) == kRegistryName;
    g_variant_iter_free(names);
    g_variant_unref(reply);
  }
  g_object_unref(bus);
  return found;
}

// Makes at most two attempts. A failed read drops the connection, so the second attempt connects
// anew, while a failed connect returns E_FAIL at once. Contacts are appended to the vector;
// nothing already in it is removed.
plat::HRESULT readAddressBook(std::vector<vcard::Contact>* contacts) {
  // A connection whose service restarted fails once; a new one is made.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EBookClient* client = connectBook();
    if (client == nullptr) return plat::E_FAIL;
    GSList* list = nullptr;
    GError* error = nullptr;
    if (!e_book_client_get_contacts_sync(client, everyContact().c_str(),
                                         &list, nullptr, &error)) {
      logError("cannot read the contacts", error);
      dropBook();
      continue;
    }
    std::vector<Read> read;
    for (GSList* item = list; item != nullptr; item = item->next)
      read.push_back(readOne(E_CONTACT(item->data)));
    g_slist_free_full(list, g_object_unref);
    // Strings compare by byte, so "Zimmer" sorts before "adams". The uid breaks ties between
    // contacts with equal names.
    std::sort(read.begin(), read.end(), [](const Read& a, const Read& b) {
      if (a.family != b.family) return a.family < b.family;
      if (a.given != b.given) return a.given < b.given;
      return a.uid < b.uid;
    });
    for (Read& r : read) contacts->push_back(std::move(r.contact));
    return plat::S_OK;
  }
  return plat::E_FAIL;
}

// The callback is stored first, so backend-died still reports even when no view can be made. A
// null callback stops and releases the view but keeps the client. A call made while a view exists
// only swaps the callback.
void followAddressBook(void (*changed)()) {
  onChanged = changed;
  if (changed == nullptr) {
    if (view != nullptr) {
      e_book_client_view_stop(view, nullptr);
      g_clear_object(&view);
    }
    return;
  }
  if (view != nullptr) return;
  EBookClient* client = connectBook();
  if (client == nullptr) return;
  GError* error = nullptr;
  if (!e_book_client_get_view_sync(client, everyContact().c_str(), &view,
                                   nullptr, &error)) {
    logError("cannot follow its changes", error);
    return;
  }
  // The contacts there already are read by the import; only changes count.
  e_book_client_view_set_flags(view, E_BOOK_CLIENT_VIEW_FLAGS_NONE, nullptr);
  for (const char* signal :
       {"objects-added", "objects-modified", "objects-removed"})
    g_signal_connect(view, signal, G_CALLBACK(onViewChange), nullptr);
  // A start error releases the view, so the next followAddressBook call tries again.
  e_book_client_view_start(view, &error);
  if (error != nullptr) {
    logError("cannot follow its changes", error);
    g_clear_object(&view);
  }
}

}  // namespace linux_book
