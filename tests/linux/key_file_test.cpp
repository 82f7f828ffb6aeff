// The settings store over the key file: the same results as under the
// registry, and a file a person can read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/text.h"
#include "platform/linux/settings_file.h"
#include "platform/registry.h"
#include "store/settings_store.h"
#include "tests/linux/config_home.h"
#include "tests/shared/settings_checks.h"

namespace {

const char16_t kKey[] = u"SOFTWARE\\Zerv\\QRL";

// Stores one value under the program's key with the backend's own calls.
void setValue(const char16_t* name, uint32_t type,
              const std::vector<uint8_t>& bytes) {
  plat::HKEY key = nullptr;
  ASSERT_EQ(plat::RegCreateKeyExW(plat::HKEY_LOCAL_MACHINE, kKey, 0, nullptr,
                                  0, plat::KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
            plat::ERROR_SUCCESS);
  EXPECT_EQ(plat::RegSetValueExW(key, name, 0, type, bytes.data(),
                                 static_cast<uint32_t>(bytes.size())),
            plat::ERROR_SUCCESS);
  plat::RegCloseKey(key);
}

std::vector<uint8_t> textBytes(const std::u16string& text) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

std::vector<uint8_t> dwordBytes(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

class KeyFileSettings : public ConfigHome {
 protected:
  void SetUp() override {
    ConfigHome::SetUp();
    resetReplySettings();
  }
};

TEST_F(KeyFileSettings, RoundTripOfAllTenValues) {
  const std::u16string texts[] = {
      u"", u"x", u"Gr\u00fc\u00dfe \U0001F600 \u0416; a=b [x] #1\n\tend\\",
      u" leading and trailing ", std::u16string(149, u'a'),
      std::u16string(159, u'\u00e9')};
  for (const std::u16string& text : texts) {
    expectRoundTrip(
        sampleSettings(text, std::u16string(text.rbegin(), text.rend())));
  }
}

TEST_F(KeyFileSettings, TheFileIsReadableAndKeepsWhatElseItHolds) {
  write("settings.ini",
        "# my phone\n[Daemon]\nContacts=/home/me/contacts.vcf\n");
  copyText(replySettings.mainText, u"Bin gleich zur\u00fcck");
  saveSettings();
  const std::string file = read("settings.ini");
  for (const char* line :
       {"# my phone\n", "Contacts=/home/me/contacts.vcf\n",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zerv\\QRL]\n",
        "Activate=dword:00000000\n", "Rings number=dword:00000002\n",
        "2 Reply mode=dword:00000003\n",
        "Message text=sz:Bin gleich zur\xc3\xbc" "ck\n",
        "2 Message text=sz:\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
  EXPECT_EQ(file.find(".ini."), std::string::npos);

  // A person's edit in the same forms is read.
  write("settings.ini", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zerv\\QRL]\n"
                        "rings NUMBER=dword:5\nMessage text=sz:Sp\xc3\xa4ter\n");
  loadSettings();
  EXPECT_EQ(replySettings.ringsBeforeReply, 5);
  EXPECT_EQ(std::u16string(replySettings.mainText), u"Sp\u00e4ter");
}

TEST_F(KeyFileSettings, NoFileChangesNothingAndCreatesNothing) {
  replySettings = sampleSettings(u"kept", u"kept too");
  const ReplySettings before = replySettings;
  loadSettings();
  expectSameSettings(replySettings, before);
  EXPECT_FALSE(exists("settings.ini"));

  resetReplySettings();
  write("settings.ini", "[Daemon]\nContacts=c.vcf\n");
  loadSettings();  // the key is not there
  expectSameSettings(replySettings, ReplySettings{});
  plat::HKEY key = nullptr;
  EXPECT_EQ(plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE, kKey, 0, 0, &key),
            plat::ERROR_FILE_NOT_FOUND);
}

// The registry build's cases: a value that does not fit writes nothing,
// another type is taken byte for byte, odd sizes keep their whole units.
TEST_F(KeyFileSettings, ValuesThatDoNotFitOrHaveAnotherType) {
  const std::vector<uint8_t> units160 = unterminatedUnits(160, u'b');
  const struct {
    StoredValueCase value;
    const char* line;  // as the file holds it
  } cases[] = {
      {{"a text of 160 characters keeps the old one", u"Message text",
        plat::REG_SZ, textBytes(std::u16string(160, u'z')), u"old", 1, 5},
       "sz:zzz"},
      {{"160 units without terminator keep 159", u"Message text",
        plat::REG_SZ, units160, std::u16string(159, u'b'), 1, 5},
       "hex(1):62,00,62"},
      {{"an odd size keeps the whole units", u"Message text", plat::REG_SZ,
        {'h', 0, 'i', 0, '!'}, u"hi", 1, 5},
       "hex(1):68,00,69,00,21\n"},
      {{"an unpaired surrogate is kept as bytes", u"Message text",
        plat::REG_SZ, {0x00, 0xD8, 'a', 0, 0, 0}, u"\xD800" u"a", 1, 5},
       "hex(1):00,d8,61,00,00,00\n"},
      {{"a number under a text name is its raw units", u"Message text",
        plat::REG_DWORD, dwordBytes(0x00690048), u"Hi", 1, 5},
       "dword:00690048"},
      {{"a 4-byte text under a mode is its raw bits", u"Reply mode",
        plat::REG_SZ, {'2', 0, 0, 0}, u"old", 0x32, 5},
       "sz:2\n"},
      {{"eight bytes under a mode do not fit", u"Reply mode",
        plat::REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}, u"old", 1, 5},
       "hex(3):01,02,03,04,05,06,07,08\n"},
      {{"two bytes replace the low half", u"Rings number", plat::REG_BINARY,
        {0x03, 0x00}, u"old", 1, 3},
       "hex(3):03,00\n"},
      {{"no bytes at all", u"Rings number", plat::REG_DWORD, {}, u"old", 1, 5},
       "Rings number=hex(4):\n"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    setValue(c.value.name, c.value.type, c.value.bytes);
    setValue(u"2 Rings number", plat::REG_DWORD, dwordBytes(9));
    EXPECT_NE(read("settings.ini").find(c.line), std::string::npos)
        << c.value.what << "\n" << read("settings.ini");
    expectLoadedOverOld(c.value);
  }
}

TEST_F(KeyFileSettings, QueriesReportSizesAndWriteNothingThatDoesNotFit) {
  setValue(u"Message text", plat::REG_SZ, textBytes(u"abc"));
  plat::HKEY key = nullptr;
  ASSERT_EQ(plat::RegOpenKeyExW(plat::HKEY_LOCAL_MACHINE,
                                u"software\\ZERV\\qrl", 0, 0, &key),
            plat::ERROR_SUCCESS);
  uint8_t buffer[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  uint32_t type = 0, size = 6;
  EXPECT_EQ(plat::RegQueryValueExW(key, u"message TEXT", nullptr, &type,
                                   buffer, &size),
            plat::ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(type, plat::REG_SZ);
  EXPECT_EQ(buffer[0], 0xEE);
  size = 0;
  EXPECT_EQ(plat::RegQueryValueExW(key, u"Message text", nullptr, nullptr,
                                   nullptr, &size),
            plat::ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);
  size = 8;
  EXPECT_EQ(plat::RegQueryValueExW(key, u"Message text", nullptr, nullptr,
                                   buffer, &size),
            plat::ERROR_SUCCESS);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), textBytes(u"abc"));
  EXPECT_EQ(plat::RegQueryValueExW(key, u"Activate", nullptr, nullptr,
                                   buffer, &size),
            plat::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(plat::RegCloseKey(key), plat::ERROR_SUCCESS);
  EXPECT_EQ(plat::RegCloseKey(key), plat::ERROR_INVALID_HANDLE);
  EXPECT_EQ(plat::RegQueryValueExW(key, u"Message text", nullptr, nullptr,
                                   nullptr, &size),
            plat::ERROR_INVALID_HANDLE);
}

TEST_F(KeyFileSettings, NamesTheFileCannotHoldAreRefused) {
  plat::HKEY key = nullptr;
  ASSERT_EQ(plat::RegCreateKeyExW(plat::HKEY_LOCAL_MACHINE, kKey, 0, nullptr,
                                  0, plat::KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
            plat::ERROR_SUCCESS);
  const uint8_t one[4] = {1, 0, 0, 0};
  for (const char16_t* name : {u"a=b", u"x[de]", u" lead", u"line\nbreak", u""})
    EXPECT_NE(plat::RegSetValueExW(key, name, 0, plat::REG_DWORD, one, 4),
              plat::ERROR_SUCCESS);
  plat::RegCloseKey(key);
  EXPECT_NE(plat::RegCreateKeyExW(plat::HKEY_LOCAL_MACHINE, u"A\\[B]", 0,
                                  nullptr, 0, 0, nullptr, &key, nullptr),
            plat::ERROR_SUCCESS);
}

// A broken file is a person's file with a typo: nothing reads it as
// defaults and nothing overwrites it.
TEST_F(KeyFileSettings, ABrokenFileIsNeitherReadNorOverwritten) {
  const std::string broken =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zerv\\QRL]\nRings number=dword:4\n"
      "this line has no equals sign\n";
  write("settings.ini", broken);
  loadSettings();
  EXPECT_EQ(replySettings.ringsBeforeReply, 2);
  replySettings.mainMode = 1;
  saveSettings();
  EXPECT_EQ(read("settings.ini"), broken);

  // A value line in none of the forms is only that value missing.
  write("settings.ini",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zerv\\QRL]\nRings number=four\n"
        "Reply mode=dword:00000002\n");
  loadSettings();
  EXPECT_EQ(replySettings.ringsBeforeReply, 2);
  EXPECT_EQ(replySettings.mainMode, 2);
}

}  // namespace

namespace {

// One look at the file for a whole command: what the store reads comes from
// the copy taken at the start, and what it writes lands at commit alone.
TEST_F(KeyFileSettings, ABatchReadsOnceAndWritesAtCommit) {
  write("settings.ini",
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zerv\\QRL]\nRings number=dword:4\n"
        "[Daemon]\nContacts=a.vcf\n");
  linuxdev::SettingsFile file;
  write("settings.ini", "changed behind the batch's back\n");
  loadSettings();
  EXPECT_EQ(replySettings.ringsBeforeReply, 4);
  replySettings.mainMode = 2;
  saveSettings();
  file.setDaemonValue("RingIntervalMs", "5000");
  EXPECT_EQ(read("settings.ini"), "changed behind the batch's back\n");
  ASSERT_TRUE(file.commit());
  const std::string saved = read("settings.ini");
  EXPECT_NE(saved.find("Reply mode=dword:00000002\n"), std::string::npos);
  EXPECT_NE(saved.find("Contacts=a.vcf\nRingIntervalMs=5000\n"),
            std::string::npos);
}

TEST_F(KeyFileSettings, ABrokenFileNamesItsLine) {
  write("settings.ini", "[Daemon]\nContacts=a.vcf\nRingIntervalMs 3000\n");
  linuxdev::SettingsFile file;
  EXPECT_EQ(file.problem(),
            "line 3: \"RingIntervalMs 3000\" is neither a [group], a "
            "key=value line nor a # comment");
  EXPECT_TRUE(file.commit());  // nothing changed, nothing written
}

}  // namespace
