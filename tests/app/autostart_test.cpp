/*
 * Tests the autostart entry: that its text starts as a desktop entry and quotes or escapes the
 * program path so the Exec line names that exact path, and that switching it on and off inside a
 * private XDG_CONFIG_HOME creates the entry's folder, writes exactly entryText, removes the entry
 * again, and rejects bad programs or a blocked folder.
 */
#include "app/autostart.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/linux/config_home.h"

namespace {

// The entry's Exec line as a launcher splits it, for a program path.
struct ExecCase {
  const char* program;
  const char* exec;
};

TEST(AutostartEntry, ExecRunsTheProgramWhateverItsPathHolds) {
  // A plain path stays bare; a space forces quotes; inside quotes % is doubled, and $, ` and "
  // take two backslashes, while a backslash becomes four.
  const ExecCase cases[] = {
      {"/usr/bin/vantoreld", "Exec=/usr/bin/vantoreld run\n"},
      {"/home/a b/vantoreld", "Exec=\"/home/a b/vantoreld\" run\n"},
      {"/opt/50%/$x`\"", "Exec=\"/opt/50%%/\\\\$x\\\\`\\\\\"\" run\n"},
      {"/opt/back\\slash", "Exec=\"/opt/back\\\\\\\\slash\" run\n"},
  };
  for (const ExecCase& c : cases) {
    const std::string text = autostart::entryText(c.program);
    // find returning 0 means the entry starts with these two lines.
    EXPECT_EQ(0u, text.find("[Desktop Entry]\nType=Application\n")) << text;
    EXPECT_NE(std::string::npos, text.find(c.exec)) << text;
  }
}

// The entry in a private XDG_CONFIG_HOME: <home>/autostart beside
// <home>/vantorel.
class AutostartFolder : public ConfigHome {
 protected:
  std::string home() const {
    // Relies on folder() ending in "/vantorel", which is cut off.
    return folder().substr(0, folder().size() - std::strlen("/vantorel"));
  }
  std::string entry() const { return home() + "/autostart/vantoreld.desktop"; }
};

TEST_F(AutostartFolder, SwitchMakesAndRemovesTheEntryInAFolderItMakes) {
  const std::string path = entry();
  EXPECT_EQ(path, autostart::entryPath());
  EXPECT_FALSE(autostart::isOn());
  ASSERT_TRUE(autostart::set(true, "/usr/bin/vantoreld"));
  EXPECT_TRUE(autostart::isOn());
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(autostart::entryText("/usr/bin/vantoreld"), text.str());
  ASSERT_TRUE(autostart::set(false, ""));
  EXPECT_FALSE(autostart::isOn());
  // Switching off an entry that is already off still reports success.
  EXPECT_TRUE(autostart::set(false, "")) << "already off";
}

TEST_F(AutostartFolder, NoEntryWithoutAProgramOrWithALineBreakInIt) {
  EXPECT_FALSE(autostart::set(true, ""));
  // A program containing a line break is refused, so no second Exec line can enter the entry.
  EXPECT_FALSE(autostart::set(true, "/bin/x\nExec=/bin/evil"));
  EXPECT_FALSE(autostart::isOn());
}

TEST_F(AutostartFolder, AFolderThatCannotBeMadeFailsTheSwitch) {
  // A plain file where the folder belongs makes its creation fail.
  std::ofstream(home() + "/autostart").put('x');  // a file in its place
  EXPECT_FALSE(autostart::set(true, "/usr/bin/vantoreld"));
  EXPECT_FALSE(autostart::isOn());
}

}  // namespace
