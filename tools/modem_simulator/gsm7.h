// The GSM 7-bit default alphabet and its extension table, as an SMS carries
// text in septets packed into octets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes `count` septets packed from bit `firstSeptet * 7` of `data`
// (`size` octets). Escape (0x1B) selects the extension table for the next
// septet; a code missing there reads as the default alphabet's, and an
// escape at the very end as a space. Returns false, leaving `out` as it was,
// when the septets reach past the data.
bool decodeGsm7(const uint8_t* data, size_t size, size_t firstSeptet,
                size_t count, std::u16string* out);

// One unpacked septet per byte (text mode with the character set "GSM").
std::u16string decodeGsm7Unpacked(const std::string& septets);
