/*
 * Gives each test a fresh folder under /tmp as its XDG config, data and runtime directory, with
 * the session bus address unset, and removes the folder after the test. read, write and exists act
 * on named files in the program's folder inside it.
 */
#include "tests/linux/config_home.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's path; on
// failure the assertion returns before any variable is set.
void ConfigHome::SetUp() {
  char pattern[] = "/tmp/vantorel-config-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  home_ = pattern;
  setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
  setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home_.c_str(), 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void ConfigHome::TearDown() {
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  std::error_code ignored;
  // The error_code overload keeps a missing or partly removed folder from throwing during
  // teardown.
  std::filesystem::remove_all(home_, ignored);
}

std::string ConfigHome::read(const char* name) const {
  std::ifstream in(path(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void ConfigHome::write(const char* name, const std::string& bytes) const {
  // Creating the folder first lets a test write files before the program has made it.
  std::filesystem::create_directories(folder());
  std::ofstream(path(name), std::ios::binary) << bytes;
}

bool ConfigHome::exists(const char* name) const {
  struct stat info;
  return stat(path(name).c_str(), &info) == 0;
}
