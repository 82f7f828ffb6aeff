// Starting the daemon on a private session bus: through a user manager
// (python3-dbusmock's systemd) that knows vantoreld.service, else as a
// process of its own in a session of its own, its output in the state
// folder's log.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/daemon_control.h"

namespace {

constexpr char kManager[] = "org.freedesktop.systemd1";
constexpr char kManagerPath[] = "/org/freedesktop/systemd1";
constexpr char kMock[] = "org.freedesktop.DBus.Mock";

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Checks `done` up to 100 times, 100 ms apart, and returns true as soon as it holds, so it gives
// up after about ten seconds.
bool waitFor(bool (*done)(const std::string&), const std::string& what) {
  for (int i = 0; i < 100; ++i) {
    if (done(what)) return true;
    g_usleep(100000);
  }
  return false;
}

// A file that cannot be opened reads as empty here, so a file not yet made counts as not yet
// written.
bool fileHasText(const std::string& path) {
  return !readFile(path).empty();
}

class DaemonStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so `pattern` then holds the name of a new folder of
    // this test's own.
    char pattern[] = "/tmp/daemon_start_test.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder_ = pattern;
    // With the state folder inside the test folder, the log that expectStartedOnItsOwn reads lands
    // here and is removed in TearDown.
    setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
    // A stand-in daemon that tells what it was started with and whether it
    // leads a session of its own.
    daemon_ = folder_ + "/vantoreld";
    marker_ = folder_ + "/started";
    // The script writes its first argument, its session id with spaces stripped and its own pid,
    // such as "run 4242 4242", then prints one line to its output.
    std::ofstream(daemon_)
        << "#!/bin/sh\n"
           "echo \"$1 $(ps -o sid= -p $$ | tr -d ' ') $$\" > " + marker_ + "\n"
           "echo output of the daemon\n";
    // The script must be executable before VANTOREL_DAEMON points at it.
    chmod(daemon_.c_str(), 0755);
    setenv("VANTOREL_DAEMON", daemon_.c_str(), 1);
    // The private bus unsets DISPLAY, which the window tests need.
    const char* display = g_getenv("DISPLAY");
    display_ = display != nullptr ? display : "";
    // g_test_dbus_up starts a private bus and makes it the session bus, so the calls in
    // startUserManager and startDaemon reach it, not the user's bus.
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
  }
  void TearDown() override {
    // mock_ is still 0 in the tests that never start the user manager.
    if (mock_ != 0) kill(mock_, SIGTERM);
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
    if (!display_.empty()) setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("VANTOREL_DAEMON");
    unsetenv("XDG_STATE_HOME");
    // Removes the marker, the script, the manager's log and the state folder in one step.
    std::system(("rm -rf '" + folder_ + "'").c_str());
  }

  // The user manager's stand-in, knowing vantoreld.service when `known`.
  void startUserManager(bool known) {
    const std::string log = folder_ + "/systemd.log";
    // dbusmock's systemd template on the session bus, writing each call it gets to `log`, which
    // the tests then search for StartUnit.
    const char* argv[] = {"/usr/bin/python3", "-m", "dbusmock", "--session",
                          "--template", "systemd", "-l", log.c_str(),
                          nullptr};
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                              G_SPAWN_DEFAULT, nullptr, nullptr, &mock_,
                              nullptr));
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(nullptr, bus);
    bool up = false;
    // Asks the bus up to 100 times, 100 ms apart, whether the manager's name has an owner; a
    // failed call counts as no owner yet.
    for (int i = 0; i < 100 && !up; ++i) {
      GVariant* r = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
          "org.freedesktop.DBus", "NameHasOwner",
          g_variant_new("(s)", kManager), G_VARIANT_TYPE("(b)"),
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      gboolean owned = FALSE;
      if (r != nullptr) g_variant_get(r, "(b)", &owned), g_variant_unref(r);
      up = owned;
      if (!up) g_usleep(100000);
    }
    ASSERT_TRUE(up) << "dbusmock's systemd did not come up";
    // An object whose LoadState is not-found, for LoadUnit to return for names it does not know.
    mockCall(bus, "AddObject",
             g_variant_new_parsed(
                 "(%o, 'org.freedesktop.systemd1.Unit', "
                 "{'LoadState': <'not-found'>}, @a(ssss) [])",
                 "/org/freedesktop/systemd1/unit/unknown"));
    // LoadUnit gives every name an object; only a known one is loaded.
    mockCall(bus, "AddMethod",
             g_variant_new("(sssss)", "org.freedesktop.systemd1.Manager",
                           "LoadUnit", "s", "o",
                           "ret = self.units.get(args[0], "
                           "'/org/freedesktop/systemd1/unit/unknown')"));
    // Only with this unit added does LoadUnit find the daemon's name among the mock's units.
    if (known)
      mockCall(bus, "AddMockUnit", g_variant_new("(s)", "vantoreld.service"));
    g_object_unref(bus);
    // Set only once the manager is up; tests without it leave log_ empty.
    log_ = log;
  }

  // Calls a method of the mock's control interface on the manager's object; a D-Bus error fails
  // the test with the method's name and the error text.
  static void mockCall(GDBusConnection* bus, const char* method,
                       GVariant* arguments) {
    GError* error = nullptr;
    GVariant* r = g_dbus_connection_call_sync(
        bus, kManager, kManagerPath, kMock, method, arguments, nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    ASSERT_NE(nullptr, r) << method << ": " << error->message;
    g_variant_unref(r);
  }

  void expectStartedOnItsOwn() {
    ASSERT_TRUE(waitFor(fileHasText, marker_)) << "the daemon never ran";
    std::istringstream words(readFile(marker_));
    std::string argument;
    long session = 0, pid = -1;
    // The three words the script wrote: its argument, its session id and its pid.
    words >> argument >> session >> pid;
    EXPECT_EQ("run", argument);
    // A process leads a session exactly when its session id equals its pid.
    EXPECT_EQ(pid, session) << "the daemon leads a session of its own";
    const std::string log = folder_ + "/state/vantorel/vantoreld.log";
    ASSERT_TRUE(waitFor(fileHasText, log));
    // The script's echo reached the log, so the daemon's output was sent there.
    EXPECT_EQ("output of the daemon\n", readFile(log));
  }

  std::string folder_, daemon_, marker_, log_, display_;
  GTestDBus* bus_ = nullptr;
  GPid mock_ = 0;
};

TEST_F(DaemonStart, WithoutAUserManagerTheDaemonRunsOnItsOwn) {
  std::string why;
  ASSERT_TRUE(startDaemon(&why)) << why;
  expectStartedOnItsOwn();
}

TEST_F(DaemonStart, AUserManagerThatKnowsTheUnitStartsIt) {
  startUserManager(true);
  std::string why;
  ASSERT_TRUE(startDaemon(&why)) << why;
  const std::string expected = "StartUnit \"vantoreld.service\" \"replace\"";
  // The mock's log holds each call with its arguments: the unit's name and the mode.
  EXPECT_NE(std::string::npos, readFile(log_).find(expected)) << readFile(log_);
  // Gives a second start, had there been one, 0.3 s to write the marker.
  g_usleep(300000);
  EXPECT_FALSE(fileHasText(marker_)) << "started twice";
}

TEST_F(DaemonStart, AUserManagerWithoutTheUnitLeavesItToTheApp) {
  startUserManager(false);
  std::string why;
  ASSERT_TRUE(startDaemon(&why)) << why;
  expectStartedOnItsOwn();
  // A unit the manager does not know is never asked to start.
  EXPECT_EQ(std::string::npos, readFile(log_).find("StartUnit"));
}

TEST_F(DaemonStart, NoProgramIsAFailureThatSaysSo) {
  setenv("VANTOREL_DAEMON", (folder_ + "/missing").c_str(), 1);
  std::string why;
  EXPECT_FALSE(startDaemon(&why));
  // The reason for the failure names the path that was not found.
  EXPECT_NE(std::string::npos, why.find("missing")) << why;
}

}  // namespace
