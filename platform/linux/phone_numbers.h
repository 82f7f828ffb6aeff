// The Linux phone's comparison of numbers: two numbers are equal when they
// are the same telephone number for the home region, as the network shows
// callers in international form while contacts are written as dialled.
// Without libphonenumber in the header, for the daemon.
#pragma once

#include <string>

#include "platform/number_comparison.h"

namespace linux_numbers {

enum class RegionSource { network, settings, locale, none };

struct HomeRegion {
  std::string code;  // two capitals, or empty for none
  RegionSource source;
};

// Where a home region came from, for show and the log.
const char* sourceName(RegionSource source);

// `text` as a two-letter region that the numbering tables know, in
// capitals; empty when it is none.
std::string knownRegion(const std::string& text);

// The region of a 3GPP operator code's mobile country code ("26201" is
// DE); empty when the code or its country is unknown.
std::string regionOfOperator(const std::string& operatorCode);

// The territory of the messages' locale (LC_ALL, else LC_MESSAGES, else
// LANG), when the numbering tables know it; else empty.
std::string localeRegion();

// The network's region, else the configured one (Region= in [Daemon]),
// else the locale's.
HomeRegion chooseHomeRegion(const std::string& operatorCode,
                            const std::string& configured);

class PhoneNumbers final : public NumberComparison {
 public:
  // True when the region changed: the number table's keys are then stale.
  bool setRegion(const std::string& region);
  const std::string& region() const { return region_; }

  // The number in E.164 form when it is a valid number for the home
  // region (or in international form), else the text itself.
  void keyOf(const char16_t* number,
             char16_t (&key)[kNumberKeyCapacity]) const override;
  // By the country calling code; unknown without a home region and for a
  // text that is no possible number.
  Placement placeOf(const char16_t* number) const override;

 private:
  std::string region_;
  int countryCode_ = 0;
};

// The one the daemon installs.
PhoneNumbers& phoneNumbers();

}  // namespace linux_numbers
