// The ANSI code page as Windows-1252, the code page of the Windows build,
// so that the selection files come out byte for byte the same: each UTF-16
// unit that 1252 lacks becomes one "?" (no best fit, so "Ł" is not "L"), and
// the five bytes 1252 leaves undefined stand for the C1 controls of the same
// value, both ways, as in the Windows table.
#include "platform/codepage.h"

namespace {

// 0x80..0x9F; the undefined bytes map to themselves.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t toUnit(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

char toByte(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
    return static_cast<char>(unit);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == unit) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

namespace plat {

size_t wcstombs(char* dst, const char16_t* src, size_t n) {
  if (src == nullptr) return 0;
  size_t written = 0;
  for (; src[written] != 0; ++written) {
    if (dst == nullptr) continue;
    if (written == n) return written;  // full: no room for a terminator
    dst[written] = toByte(src[written]);
  }
  if (dst != nullptr && written < n) dst[written] = '\0';
  return written;
}

int32_t MultiByteToWideChar(uint32_t CodePage, uint32_t dwFlags,
                            const char* lpMultiByteStr, int32_t cbMultiByte,
                            char16_t* lpWideCharStr, int32_t cchWideChar) {
  constexpr uint32_t kWindows1252 = 1252;
  if ((CodePage != CP_ACP && CodePage != kWindows1252) || dwFlags != 0 ||
      lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 ||
      cchWideChar < 0 || (cchWideChar > 0 && lpWideCharStr == nullptr))
    return 0;
  size_t length = 0;
  if (cbMultiByte == -1) {
    while (lpMultiByteStr[length] != 0) ++length;
    ++length;  // the terminator is converted too
  } else {
    length = static_cast<size_t>(cbMultiByte);
  }
  if (cchWideChar == 0) return static_cast<int32_t>(length);  // the size needed
  if (length > static_cast<size_t>(cchWideChar)) return 0;
  for (size_t i = 0; i < length; ++i)
    lpWideCharStr[i] =
        toUnit(static_cast<unsigned char>(lpMultiByteStr[i]));
  return static_cast<int32_t>(length);
}

}  // namespace plat
