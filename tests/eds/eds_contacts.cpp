// Adds contacts to the session's system address book through libebook, as
// a contacts app does, for the tests and the benchmark (eds_env.sh):
//
//   eds_contacts count    prints how many contacts the book holds
//   eds_contacts add      one contact per line of standard input:
//                         given|family|home|home 2|business|business 2|
//                         mobile|car|categories (empty fields are left out)
//   eds_contacts many N   N contacts with one mobile number each
#include <libebook/libebook.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Field i of a '|'-separated `add` line is set as kFields[i], so this order is the input format.
const EContactField kFields[] = {
    E_CONTACT_GIVEN_NAME,     E_CONTACT_FAMILY_NAME, E_CONTACT_PHONE_HOME,
    E_CONTACT_PHONE_HOME_2,   E_CONTACT_PHONE_BUSINESS,
    E_CONTACT_PHONE_BUSINESS_2, E_CONTACT_PHONE_MOBILE, E_CONTACT_PHONE_CAR,
    E_CONTACT_CATEGORIES};
constexpr size_t kFieldCount = sizeof kFields / sizeof kFields[0];

// Frees the error and returns 1, so a caller can return the result as its status.
int failed(const char* what, GError* error) {
  std::fprintf(stderr, "eds_contacts: %s: %s\n", what,
               error != nullptr ? error->message : "failed");
  g_clear_error(&error);
  return 1;
}

// Values beyond kFieldCount are dropped and empty ones are not set. The new contact belongs to the
// caller; add releases it with g_object_unref.
EContact* contactOf(const std::vector<std::string>& values) {
  EContact* contact = e_contact_new();
  for (size_t i = 0; i < values.size() && i < kFieldCount; ++i)
    if (!values[i].empty())
      e_contact_set(contact, kFields[i], values[i].c_str());
  return contact;
}

// n bars give n+1 values, so "a||b" gives "a", "" and "b". A line with no bar gives a single
// value, and a trailing bar gives a trailing empty value.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> values;
  size_t start = 0;
  for (size_t bar; (bar = line.find('|', start)) != std::string::npos;
       start = bar + 1)
    values.push_back(line.substr(start, bar - start));
  values.push_back(line.substr(start));
  return values;
}

int count(EBookClient* book) {
  GError* error = nullptr;
  GSList* uids = nullptr;
  // The query asks for any field containing the empty string. Only the number of uids it returns
  // is printed.
  EBookQuery* query = e_book_query_any_field_contains("");
  gchar* sexp = e_book_query_to_string(query);
  e_book_query_unref(query);
  const gboolean read =
      e_book_client_get_contacts_uids_sync(book, sexp, &uids, nullptr, &error);
  g_free(sexp);
  if (!read) return failed("count", error);
  std::printf("%u\n", g_slist_length(uids));
  g_slist_free_full(uids, g_free);
  return 0;
}

int add(EBookClient* book, int argc, char** argv) {
  GSList* contacts = nullptr;
  // argc 2 is the `add` form, which reads standard input. Otherwise N comes from argv[2].
  if (argc == 2) {
    for (std::string line; std::getline(std::cin, line);)
      if (!line.empty())
        contacts = g_slist_prepend(contacts, contactOf(split(line)));
  } else {
    // Text that is not a number gives 0, and an empty list is then passed to the add call.
    const long n = std::strtol(argv[2], nullptr, 10);
    for (long i = 0; i < n; ++i) {
      char given[32], family[32], mobile[32], category[32];
      std::snprintf(given, sizeof given, "Given%04ld", i);
      std::snprintf(family, sizeof family, "Family%04ld", i);
      // For i 42 this gives Given0042, Family0042, +491510000042 and Group0, since 42 % 7 is 0.
      // There are seven groups in all.
      std::snprintf(mobile, sizeof mobile, "+49151%07ld", i);
      std::snprintf(category, sizeof category, "Group%ld", i % 7);
      contacts = g_slist_prepend(
          contacts, contactOf({given, family, "", "", "", "", mobile, "",
                               category}));
    }
  }
  // Prepending and then reversing once keeps the contacts in input order while each addition stays
  // constant-time.
  contacts = g_slist_reverse(contacts);
  GError* error = nullptr;
  const gboolean added = e_book_client_add_contacts_sync(
      book, contacts, E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
  // The list's references are released whether or not the add succeeded.
  g_slist_free_full(contacts, g_object_unref);
  return added ? 0 : failed("add", error);
}

}  // namespace

int main(int argc, char** argv) {
  // With no argument the command is empty and falls to the usage message, which exits 2.
  const std::string command = argc > 1 ? argv[1] : "";
  if (command != "count" && command != "add" &&
      !(command == "many" && argc == 3)) {
    std::fprintf(stderr, "usage: eds_contacts count | add | many N\n");
    return 2;
  }
  GError* error = nullptr;
  ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
  if (registry == nullptr) return failed("source registry", error);
  ESource* source = e_source_registry_ref_builtin_address_book(registry);
  // The largest guint32 is passed as the wait for the backend to connect.
  EClient* client = e_book_client_connect_sync(source, static_cast<guint32>(-1),
                                              nullptr, &error);
  if (client == nullptr) return failed("system address book", error);
  EBookClient* book = E_BOOK_CLIENT(client);

  // Both the add and many commands go through add(), which tells them apart by argc.
  const int status = command == "count" ? count(book) : add(book, argc, argv);
  // The references are released in the reverse of the order they were taken.
  g_object_unref(client);
  g_object_unref(source);
  g_object_unref(registry);
  return status;
}
