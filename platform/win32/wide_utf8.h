// UTF-8 and the wide strings of the Win32 API, by way of the shared
// conversions (platform/common/utf8.h): a wchar_t here is one UTF-16 unit,
// so the units are copied as they are. Link `utf8`.
#pragma once

#include <string>

#include "platform/common/utf8.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t),
              "Win32 wide strings are UTF-16");

inline std::wstring wideFromUtf8(const std::string& text) {
  const std::u16string units = utf16FromUtf8(text);
  return std::wstring(units.begin(), units.end());
}

inline std::string utf8FromWide(const std::wstring& text) {
  return utf8FromUtf16(std::u16string(text.begin(), text.end()));
}
