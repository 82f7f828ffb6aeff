/*
 * Test helpers for the contact reader. They convert between UTF-8 and UTF-16, give gtest a printer
 * for Contact, build a Contact from a list of values by position, pass a byte string to
 * vcard::read and load files from the source tree. The builder and the printer walk the same nine
 * fields in the same order, so an expected contact and its printed form line up field by field.
 */
#include "tests/standin/contact_text.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/common/utf8.h"

namespace vcard {

std::string utf8(const std::u16string& text) { return utf8FromUtf16(text); }

// gtest finds PrintTo by argument-dependent lookup, so it must sit in namespace vcard beside
// Contact. Each field is labelled and quoted, so a failed comparison shows which field differs.
void PrintTo(const Contact& c, std::ostream* out) {
  *out << "{first \"" << utf8(c.firstName) << "\", last \""
       << utf8(c.lastName) << "\", home \"" << utf8(c.home) << "\", home2 \""
       << utf8(c.home2) << "\", business \"" << utf8(c.business)
       << "\", business2 \"" << utf8(c.business2) << "\", mobile \""
       << utf8(c.mobile) << "\", car \"" << utf8(c.car)
       << "\", categories \"" << utf8(c.categories) << "\"}";
}

}  // namespace vcard

namespace standin_test {

std::u16string utf16(const std::string& text) { return utf16FromUtf8(text); }

vcard::Contact contact(const std::vector<std::string>& f) {
  vcard::Contact c;
  std::u16string* fields[] = {&c.firstName, &c.lastName, &c.home,
                              &c.home2,     &c.business, &c.business2,
                              &c.mobile,    &c.car,      &c.categories};
  // Entry i goes to the i-th field listed above. Entries past the ninth are ignored and fields
  // with no entry stay empty, so contact({"A"}) sets only the first name.
  for (size_t i = 0; i < f.size() && i < 9; ++i) *fields[i] = utf16(f[i]);
  return c;
}

std::vector<vcard::Contact> readAll(const std::string& bytes, bool* valid) {
  // An exact-size copy, so that a read past the end is caught by ASan.
  std::unique_ptr<char[]> copy(new char[bytes.size()]);
  bytes.copy(copy.get(), bytes.size());
  std::vector<vcard::Contact> contacts;
  // Empty input reaches the reader as a null pointer with size 0.
  const bool ok = vcard::read(bytes.empty() ? nullptr : copy.get(),
                              bytes.size(), &contacts);
  // valid is optional, and the contacts are returned whether or not the read succeeded.
  if (valid != nullptr) *valid = ok;
  return contacts;
}

std::string sourceFile(const std::string& relativePath) {
  // A file that cannot be opened yields an empty string.
  std::ifstream in(std::string(SOURCE_DIR) + "/" + relativePath,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

}  // namespace standin_test
