// The mobile country codes of the networks a phone is likely to register
// with, and their regions. An operator code whose country is not here
// leaves the home region to the settings or the locale.
#include <cstdlib>

#include "platform/linux/phone_numbers.h"

namespace linux_numbers {

namespace {

// One row of the table: a three-digit mobile country code and its two-letter region, with room for
// the terminating null so that the region can be returned as a C string.
struct CountryOfCode {
  int mcc;
  char region[3];
};

// Searched in order by regionOfOperator. Several codes can map to one region: 310 through 316 all
// give "US".
constexpr CountryOfCode kCountries[] = {
    {202, "GR"}, {204, "NL"}, {206, "BE"}, {208, "FR"}, {212, "MC"},
    {213, "AD"}, {214, "ES"}, {216, "HU"}, {218, "BA"}, {219, "HR"},
    {220, "RS"}, {222, "IT"}, {226, "RO"}, {228, "CH"}, {230, "CZ"},
    {231, "SK"}, {232, "AT"}, {234, "GB"}, {235, "GB"}, {238, "DK"},
    {240, "SE"}, {242, "NO"}, {244, "FI"}, {246, "LT"}, {247, "LV"},
    {248, "EE"}, {250, "RU"}, {255, "UA"}, {257, "BY"}, {259, "MD"},
    {260, "PL"}, {262, "DE"}, {266, "GI"}, {268, "PT"}, {270, "LU"},
    {272, "IE"}, {274, "IS"}, {276, "AL"}, {278, "MT"}, {280, "CY"},
    {282, "GE"}, {283, "AM"}, {284, "BG"}, {286, "TR"}, {288, "FO"},
    {290, "GL"}, {292, "SM"}, {293, "SI"}, {294, "MK"}, {295, "LI"},
    {297, "ME"}, {302, "CA"}, {308, "PM"}, {310, "US"}, {311, "US"},
    {312, "US"}, {313, "US"}, {314, "US"}, {315, "US"}, {316, "US"},
    {334, "MX"}, {338, "JM"}, {368, "CU"}, {370, "DO"}, {372, "HT"},
    {400, "AZ"}, {401, "KZ"}, {404, "IN"}, {405, "IN"}, {406, "IN"},
    {410, "PK"}, {412, "AF"}, {413, "LK"}, {414, "MM"}, {415, "LB"},
    {416, "JO"}, {417, "SY"}, {418, "IQ"}, {419, "KW"}, {420, "SA"},
    {421, "YE"}, {422, "OM"}, {424, "AE"}, {425, "IL"}, {426, "BH"},
    {427, "QA"}, {428, "MN"}, {429, "NP"}, {432, "IR"}, {434, "UZ"},
    {436, "TJ"}, {437, "KG"}, {438, "TM"}, {440, "JP"}, {441, "JP"},
    {450, "KR"}, {452, "VN"}, {454, "HK"}, {455, "MO"}, {456, "KH"},
    {457, "LA"}, {460, "CN"}, {466, "TW"}, {470, "BD"}, {472, "MV"},
    {502, "MY"}, {505, "AU"}, {510, "ID"}, {515, "PH"}, {520, "TH"},
    {525, "SG"}, {528, "BN"}, {530, "NZ"}, {602, "EG"}, {603, "DZ"},
    {604, "MA"}, {605, "TN"}, {606, "LY"}, {608, "SN"}, {620, "GH"},
    {621, "NG"}, {630, "CD"}, {639, "KE"}, {640, "TZ"}, {641, "UG"},
    {645, "ZM"}, {648, "ZW"}, {655, "ZA"}, {704, "GT"}, {706, "SV"},
    {708, "HN"}, {710, "NI"}, {712, "CR"}, {714, "PA"}, {716, "PE"},
    {722, "AR"}, {724, "BR"}, {730, "CL"}, {732, "CO"}, {734, "VE"},
    {736, "BO"}, {740, "EC"}, {744, "PY"}, {748, "UY"},
};

}  // namespace

// Codes of 5 or 6 characters go on; a code of 4 or 7 characters is refused before any of its
// characters is looked at.
std::string regionOfOperator(const std::string& operatorCode) {
  // Three digits of country, then two or three of network.
  if (operatorCode.size() < 5 || operatorCode.size() > 6) return {};
  // Any non-digit, a sign or blank included, gives an empty region.
  for (const char c : operatorCode)
    if (c < '0' || c > '9') return {};
  // The first three digits are the country: "26201" gives 262, which the table maps to "DE". atoi
  // cannot misread them, because every character has been checked to be a digit.
  const int mcc = std::atoi(operatorCode.substr(0, 3).c_str());
  for (const CountryOfCode& country : kCountries)
    if (country.mcc == mcc) return country.region;
  // A country code missing from the table gives an empty region, so chooseHomeRegion goes on to
  // the settings and then the locale.
  return {};
}

}  // namespace linux_numbers
