#include "app/autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

// The entry's Exec line as a launcher splits it, for a program path.
struct ExecCase {
  const char* program;
  const char* exec;
};

TEST(AutostartEntry, ExecRunsTheProgramWhateverItsPathHolds) {
  const ExecCase cases[] = {
      {"/usr/bin/vantoreld", "Exec=/usr/bin/vantoreld run\n"},
      {"/home/a b/vantoreld", "Exec=\"/home/a b/vantoreld\" run\n"},
      {"/opt/50%/$x`\"", "Exec=\"/opt/50%%/\\\\$x\\\\`\\\\\"\" run\n"},
      {"/opt/back\\slash", "Exec=\"/opt/back\\\\\\\\slash\" run\n"},
  };
  for (const ExecCase& c : cases) {
    const std::string text = autostart::entryText(c.program);
    EXPECT_EQ(0u, text.find("[Desktop Entry]\nType=Application\n")) << text;
    EXPECT_NE(std::string::npos, text.find(c.exec)) << text;
  }
}

class AutostartFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/autostart_test.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    home_ = pattern;
    setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    std::system(("rm -rf '" + home_ + "'").c_str());
  }
  std::string home_;
};

TEST_F(AutostartFolder, SwitchMakesAndRemovesTheEntryInAFolderItMakes) {
  const std::string path = home_ + "/config/autostart/vantoreld.desktop";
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
  EXPECT_TRUE(autostart::set(false, "")) << "already off";
}

TEST_F(AutostartFolder, NoEntryWithoutAProgramOrWithALineBreakInIt) {
  EXPECT_FALSE(autostart::set(true, ""));
  EXPECT_FALSE(autostart::set(true, "/bin/x\nExec=/bin/evil"));
  EXPECT_FALSE(autostart::isOn());
}

TEST_F(AutostartFolder, AFolderThatCannotBeMadeFailsTheSwitch) {
  std::ofstream(home_ + "/config").put('x');  // a file where the folder goes
  EXPECT_FALSE(autostart::set(true, "/usr/bin/vantoreld"));
  EXPECT_FALSE(autostart::isOn());
}

}  // namespace
