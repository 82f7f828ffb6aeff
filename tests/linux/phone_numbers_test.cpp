#include "platform/linux/phone_numbers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/rules.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/text.h"

namespace {

using linux_numbers::phoneNumbers;
using linux_numbers::RegionSource;

class PhoneNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTables();
    resetReplySettings();
    phoneNumbers().setRegion("DE");
    setNumberComparison(&phoneNumbers());
  }
  void TearDown() override {
    setNumberComparison(nullptr);
    phoneNumbers().setRegion("");
    resetTables();
  }

  // A table of the contacts' numbers as written, ticked for both replies,
  // keyed as after an import.
  static void contacts(std::initializer_list<const char16_t*> numbers) {
    resetTables();
    for (const char16_t* number : numbers) {
      NumberEntry& row = numberTable.rows[++numberTable.count];
      copyText(row.number, number);
      row.selectedMain = row.selectedSecond = 1;
    }
    makeNumberKeys();
  }
};

TEST_F(PhoneNumbers, SameTelephoneNumberForTheHomeRegion) {
  const struct {
    const char16_t* contact;
    const char16_t* caller;
    bool same;
  } cases[] = {
      {u"030 4412 7788", u"+493044127788", true},
      {u"030 4412 7788", u"03044127788", true},
      {u"+49 30 44127788", u"03044127788", true},
      {u"(030) 4412-7788", u"+493044127788", true},
      {u"030/4412.7788", u"0049 30 44127788", true},
      {u"030 4412 7788", u"+493044127789", false},
      // Another country's number, in either international form.
      {u"+44 20 7946 0958", u"0044 20 7946 0958", true},
      {u"+44 20 7946 0958", u"020 7946 0958", false},
      // Short numbers are no numbers of the plan: only the same text.
      {u"112", u"112", true},
      {u"112", u"+49112", false},
      {u"22 33", u"2233", false},
      // Texts that are not numbers keep the exact comparison.
      {u"Unknown", u"unknown", true},
      {u"Anna 030 4412 7788", u"+493044127788", false},
      {u"", u"", true},
  };
  for (const auto& c : cases) {
    contacts({c.contact});
    EXPECT_EQ(isSelected(c.caller, ReplyKind::main), c.same)
        << std::string(c.contact, c.contact + textLength(c.contact, 66))
        << " / "
        << std::string(c.caller, c.caller + textLength(c.caller, 66));
  }
}

TEST_F(PhoneNumbers, ForeignByCountryInEitherForm) {
  const struct {
    const char16_t* caller;
    bool foreign;
  } cases[] = {
      {u"+493044127788", false},     // domestic, as the network shows it
      {u"03044127788", false},
      {u"+44 20 7946 0958", true},
      {u"0044 20 7946 0958", true},  // abroad without a "+"
      {u"+999 1234567", true},       // no country: the "+" decides
      {u"Unknown", false},
      {u"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isForeignCaller(c.caller), c.foreign)
        << std::string(c.caller, c.caller + textLength(c.caller, 66));
  }
  // Without a home region nothing can be placed: the "+" decides.
  phoneNumbers().setRegion("");
  EXPECT_TRUE(isForeignCaller(u"+493044127788"));
  EXPECT_FALSE(isForeignCaller(u"0044 20 7946 0958"));
}

TEST_F(PhoneNumbers, OnlyForeignAndAnyDomesticGoByCountry) {
  contacts({u"030 4412 7788"});
  replySettings.secondEnabled = 1;
  replySettings.mainMode = mainOnlySelected;
  replySettings.secondMode = secondPlusFirst;
  const RuleOutcome home = evaluateCaller(u"+493044127788", replySettings,
                                          numberTable);
  EXPECT_TRUE(home.eligible);  // what the main rules give: she is ticked
  EXPECT_FALSE(home.useSecond);
  const RuleOutcome abroad = evaluateCaller(u"+442079460958", replySettings,
                                            numberTable);
  EXPECT_TRUE(abroad.eligible && abroad.useSecond);

  replySettings.secondMode = secondPlusOnly;
  const RuleOutcome domestic = evaluateCaller(u"+493044127788", replySettings,
                                              numberTable);
  EXPECT_FALSE(domestic.eligible);
}

TEST_F(PhoneNumbers, KeysFollowTheRegionOnceRemade) {
  contacts({u"030 4412 7788"});
  EXPECT_TRUE(isSelected(u"+493044127788", ReplyKind::main));
  EXPECT_FALSE(phoneNumbers().setRegion("DE"));  // no change, no remake
  EXPECT_TRUE(phoneNumbers().setRegion("AT"));
  makeNumberKeys();
  EXPECT_FALSE(isSelected(u"+493044127788", ReplyKind::main));
  // The rows keep the numbers as the contacts write them.
  EXPECT_EQ(std::u16string(numberTable.rows[1].number), u"030 4412 7788");
}

TEST(HomeRegion, NetworkThenSettingsThenLocale) {
  const char* saved = std::getenv("LC_ALL");
  const std::string savedAll = saved != nullptr ? saved : "";
  setenv("LC_ALL", "fr_FR.UTF-8", 1);
  const struct {
    const char* operatorCode;
    const char* configured;
    const char* region;
    RegionSource source;
  } cases[] = {
      {"26299", "AT", "DE", RegionSource::network},
      {"310410", "", "US", RegionSource::network},
      {"", "at", "AT", RegionSource::settings},
      {"00101", "ch", "CH", RegionSource::settings},  // a test network
      {"", "XX", "FR", RegionSource::locale},
      {"2620", "DEU", "FR", RegionSource::locale},
  };
  for (const auto& c : cases) {
    const linux_numbers::HomeRegion home =
        linux_numbers::chooseHomeRegion(c.operatorCode, c.configured);
    EXPECT_EQ(home.code, c.region) << c.operatorCode << " " << c.configured;
    EXPECT_EQ(home.source, c.source) << c.operatorCode << " " << c.configured;
  }
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(linux_numbers::chooseHomeRegion("", "").source,
            RegionSource::none);
  if (saved != nullptr)
    setenv("LC_ALL", savedAll.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace
