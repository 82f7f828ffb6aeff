/*
 * Turns phone numbers into comparison keys and home-or-abroad placements with libphonenumber,
 * relative to one home region. chooseHomeRegion picks that region from the network's operator
 * code, then the configured setting, then the locale. setRegion stores the region in PhoneNumbers
 * along with its calling code. keyOf and placeOf then parse each text against the stored region,
 * and texts that fail looksLikeNumber are never parsed.
 */
#include "platform/linux/phone_numbers.h"

#include <phonenumbers/phonenumberutil.h>

#include <cstdlib>

#include "platform/common/utf8.h"

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace linux_numbers {

namespace {

constexpr char kUnknownRegion[] = "ZZ";  // parses international forms only

PhoneNumberUtil& util() { return *PhoneNumberUtil::GetInstance(); }

// Only digits and the signs people write numbers with: the parser would
// otherwise find a number inside a name ("Anna 030 …") or read letters as
// digits, and such texts keep their exact comparison.
bool looksLikeNumber(const char16_t* text) {
  bool digit = false;
  for (; *text != 0; ++text) {
    const char16_t c = *text;
    if (c >= u'0' && c <= u'9')
      digit = true;
    else if (c != u' ' && c != u'+' && c != u'-' && c != u'(' && c != u')' &&
             c != u'.' && c != u'/')
      return false;
  }
  // A text of signs only, or an empty text, has no digit and is not a number.
  return digit;
}

void copyKey(const char16_t* text, char16_t (&key)[kNumberKeyCapacity]) {
  size_t n = 0;
  // Copies at most kNumberKeyCapacity - 1 characters and always terminates, so a long text is cut
  // short rather than overrun.
  for (; text[n] != 0 && n + 1 < kNumberKeyCapacity; ++n) key[n] = text[n];
  key[n] = 0;
}

bool parse(const char16_t* text, const std::string& region,
           PhoneNumber* number) {
  if (!looksLikeNumber(text)) return false;
  return util().Parse(utf8FromUtf16(text),
                      region.empty() ? kUnknownRegion : region,
                      number) == PhoneNumberUtil::NO_PARSING_ERROR;
}

}  // namespace

const char* sourceName(RegionSource source) {
  switch (source) {
    case RegionSource::network:
      return "the network";
    case RegionSource::settings:
      return "Region= in [Daemon]";
    case RegionSource::locale:
      return "the locale";
    case RegionSource::none:
      break;
  }
  return "neither the network, Region= nor the locale";
}

std::string knownRegion(const std::string& text) {
  if (text.size() != 2) return {};
  std::string code;
  for (const char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return {};
    // Clearing bit 0x20 upper-cases an ASCII letter, so "at" becomes "AT". A code for which
    // libphonenumber gives calling code 0 is refused below.
    code += static_cast<char>(c & ~0x20);
  }
  return util().GetCountryCodeForRegion(code) != 0 ? code : std::string();
}

std::string localeRegion() {
  const char* locale = nullptr;
  // The first variable set to a non-empty value wins. If all are empty, locale may end as an empty
  // string, which has no '_' and gives no region.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = std::getenv(name);
    if (locale != nullptr && *locale != 0) break;
  }
  if (locale == nullptr) return {};
  // language_TERRITORY.codeset@modifier
  const std::string text(locale);
  const size_t underscore = text.find('_');
  if (underscore == std::string::npos) return {};
  const size_t end = text.find_first_of(".@", underscore);
  // "de_AT.UTF-8" gives "AT" and "sr_RS@latin" gives "RS"; "C" or "POSIX" has no '_' and gives
  // nothing.
  return knownRegion(text.substr(underscore + 1, end == std::string::npos
                                                     ? std::string::npos
                                                     : end - underscore - 1));
}

HomeRegion chooseHomeRegion(const std::string& operatorCode,
                            const std::string& configured) {
  std::string code = regionOfOperator(operatorCode);
  if (!code.empty()) return {code, RegionSource::network};
  code = knownRegion(configured);
  if (!code.empty()) return {code, RegionSource::settings};
  code = localeRegion();
  if (!code.empty()) return {code, RegionSource::locale};
  return {{}, RegionSource::none};
}

bool PhoneNumbers::setRegion(const std::string& region) {
  // Returns whether the region changed, so setting the same region again reports nothing new.
  if (region == region_) return false;
  region_ = region;
  // An empty region leaves countryCode_ at 0, which makes every placeOf answer unknown.
  countryCode_ = region.empty() ? 0 : util().GetCountryCodeForRegion(region);
  return true;
}

void PhoneNumbers::keyOf(const char16_t* number,
                         char16_t (&key)[kNumberKeyCapacity]) const {
  PhoneNumber parsed;
  // Only a valid number gets its E.164 form, such as "+493012345678", so different spellings of
  // one number share a key. Anything else keeps its own text, cut to the key's capacity.
  if (parse(number, region_, &parsed) && util().IsValidNumber(parsed)) {
    std::string e164;
    util().Format(parsed, PhoneNumberUtil::E164, &e164);
    copyKey(utf16FromUtf8(e164).c_str(), key);
    return;
  }
  copyKey(number, key);
}

Placement PhoneNumbers::placeOf(const char16_t* number) const {
  PhoneNumber parsed;
  // IsPossibleNumber is looser than the validity check in keyOf: a number of plausible length is
  // placed even when it is not valid.
  if (countryCode_ == 0 || !parse(number, region_, &parsed) ||
      !util().IsPossibleNumber(parsed))
    return Placement::unknown;
  return parsed.country_code() == countryCode_ ? Placement::home
                                               : Placement::abroad;
}

PhoneNumbers& phoneNumbers() {
  // Built on the first call and shared by every caller after that.
  static PhoneNumbers numbers;
  return numbers;
}

}  // namespace linux_numbers
