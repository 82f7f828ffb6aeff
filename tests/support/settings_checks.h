// What the settings tests of the registry build and the key file build
// share: a record with an unusual value in every field, the comparison of
// two records, and the load over a record that a value must not spoil.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings.h"

ReplySettings sampleSettings(const std::u16string& mainText,
                             const std::u16string& secondText);

void expectSameSettings(const ReplySettings& a, const ReplySettings& b);

// Saves `saved`, puts other values in the record, loads, and compares.
void expectRoundTrip(const ReplySettings& saved);

// `count` units of `unit` as a stored text holds them, with no terminator.
std::vector<uint8_t> unterminatedUnits(size_t count, char16_t unit);

// A value stored under `name`, and what loading it over a record that
// holds the main text "old", main mode 1 and 5 rings leaves in it.
struct StoredValueCase {
  const char* what;
  const char16_t* name;
  uint32_t type;
  std::vector<uint8_t> bytes;
  std::u16string mainText;
  int32_t mainMode;
  int32_t ringsBeforeReply;
};

// Loads over that record and checks it; "2 Rings number" must have been
// stored as 9, so the values after a bad one still load.
void expectLoadedOverOld(const StoredValueCase& c);
