// Message boxes of a program without a display: the text goes to standard
// error and the box counts as confirmed. The only one the program shows is
// the contact import's warning about more than 1000 numbers.
#include <glib.h>

#include <cstdio>

#include "platform/dialogs.h"

namespace {

void printUtf8(const char16_t* text) {
  if (text == nullptr) return;
  gchar* converted = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text),
                                     -1, nullptr, nullptr, nullptr);
  if (converted != nullptr) std::fputs(converted, stderr);
  g_free(converted);
}

}  // namespace

namespace plat {

int32_t MessageBoxW(HWND /*hWnd*/, const char16_t* lpText,
                    const char16_t* lpCaption, uint32_t /*uType*/) {
  printUtf8(lpCaption);
  std::fputs(": ", stderr);
  printUtf8(lpText);
  std::fputs("\n", stderr);
  return IDOK;
}

}  // namespace plat
