// The contact import over the Linux contact store: the vCard file it finds,
// and what it does when there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/tables.h"
#include "store/contact_import.h"
#include "tests/linux/config_home.h"

namespace {

// One card with a mobile and a home number and two categories, Family and Work.
const char kCards[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\n"
    "TEL;TYPE=CELL:+49 170 1111\r\nTEL;TYPE=HOME:030 2222\r\n"
    "CATEGORIES:Family,Work\r\nEND:VCARD\r\n";

class LinuxContacts : public ConfigHome {
 protected:
  void SetUp() override {
    ConfigHome::SetUp();
    resetTables();
    resetContactImport();
  }
};

TEST_F(LinuxContacts, TheStoreIsTheVcardFileTheKeyFileNamesOrTheDefault) {
  const struct {
    const char* what;
    const char* settings;  // null: no key file
    const char* file;      // where the cards are written; null: nowhere
    bool reached;
  } cases[] = {
      {"no file anywhere: not reachable", nullptr, nullptr, false},
      {"the default contacts.vcf", nullptr, "contacts.vcf", true},
      {"a name relative to the folder", "[Daemon]\nContacts=phone.vcf\n",
       "phone.vcf", true},
      {"the named file is missing", "[Daemon]\nContacts=gone.vcf\n",
       "contacts.vcf", false},
      {"the address book without a session bus",
       "[Daemon]\nContacts=eds\n", "contacts.vcf", false},
  };
  for (const auto& c : cases) {
    // Tearing down and setting up again gives each case an empty folder, cleared tables and a
    // reset import, so files from an earlier case cannot reach it.
    TearDown();
    SetUp();
    if (c.settings != nullptr) write("settings.ini", c.settings);
    if (c.file != nullptr) write(c.file, kCards);
    // The selection file names Work, so a reached store should leave the Work category ticked for
    // the main kind.
    write("cdbase.txt", "Work;\r\n");
    // The result is whether a contact store was reached; the last case expects false because SetUp
    // unset the session bus address.
    EXPECT_EQ(importContacts(nullptr), c.reached) << c.what;
    EXPECT_EQ(numberTable.count, c.reached ? 2 : 0) << c.what;
    if (!c.reached) continue;
    EXPECT_EQ(std::u16string(numberTable.rows[1].number), u"030 2222");
    EXPECT_EQ(std::u16string(numberTable.rows[2].number), u"+49 170 1111");
    ASSERT_EQ(categoryTable.count, 2);
    // Work is the second category row, so its main flag shows that the selection file was applied
    // after the import.
    EXPECT_EQ(categoryTable.rows[2].selectedMain, 1) << "the ticks applied";
  }
}

// Plasma's contacts: one card per file, in folders of their own.
TEST_F(LinuxContacts, AFolderGivesTheCardsOfEveryVcardFileUnderItInPathOrder) {
  namespace fs = std::filesystem;
  // SetUp exported dataHome() as XDG_DATA_HOME, which is how the automatic case can find this
  // folder.
  const std::string plasma = dataHome() + "/kpeoplevcard";
  const auto put = [&](const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(plasma + "/" + name).parent_path());
    std::ofstream(plasma + "/" + name, std::ios::binary) << bytes;
  };
  put("b/deeper/carl.VCF",
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dorn;Carl;;;\r\n"
      "TEL;TYPE=CELL:0171 3333\r\nCATEGORIES:Family\r\nEND:VCARD\r\n");
  put("a/anna.vcf", kCards);
  put("a/notes.txt", kCards);        // not a card file: not read
  put("b/broken.vcf", "not a card");  // left out, the others still count
  write("contacts.vcf", "");          // the fallback, not used while
                                      // the Plasma folder exists
  const struct {
    const char* what;
    std::string settings;
  } cases[] = {
      {"auto finds the Plasma folder", ""},
      {"a folder named", "[Daemon]\nContacts=" + plasma + "\n"},
  };
  for (const auto& c : cases) {
    // The tables are cleared so each case counts only the cards its own import reads.
    resetTables();
    write("settings.ini", c.settings);
    ASSERT_TRUE(importContacts(nullptr)) << c.what;
    // Anna's two numbers and Carl's one: the .txt file is skipped, the broken card adds nothing,
    // and the upper-case .VCF extension is still read.
    ASSERT_EQ(numberTable.count, 3) << c.what;
    EXPECT_EQ(std::u16string(numberTable.rows[1].number), u"030 2222");
    // Folder a comes before folder b in path order, so Carl's number follows Anna's two.
    EXPECT_EQ(std::u16string(numberTable.rows[3].number), u"0171 3333");
    EXPECT_EQ(std::u16string(numberTable.rows[3].categories), u"Family");
    // Family appears on both cards but gives a single category row.
    EXPECT_EQ(categoryTable.count, 2) << c.what;
  }
  fs::remove_all(plasma);
  write("settings.ini", "[Daemon]\nContacts=" + plasma + "\n");
  // Once the named folder is gone, the import reports false instead of falling back to
  // contacts.vcf.
  EXPECT_FALSE(importContacts(nullptr)) << "a missing folder";
}

// An empty card file still counts as a reached store; it only adds no numbers.
TEST_F(LinuxContacts, AnAbsolutePathAndAnEmptyStore) {
  write("elsewhere.vcf", "");
  write("settings.ini", "[Daemon]\nContacts=" + path("elsewhere.vcf") + "\n");
  EXPECT_TRUE(importContacts(nullptr));
  EXPECT_EQ(numberTable.count, 0);
}

}  // namespace
