// The status file as the settings app reads it while another process, the
// daemon, holds it: the lock tells whether one runs, however it ended.
#include "platform/linux/daemon_status.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/linux/config_home.h"

namespace {

class DaemonStatusTest : public ConfigHome {
 protected:
  void SetUp() override {
    ConfigHome::SetUp();
    setenv("XDG_RUNTIME_DIR", folder().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    ConfigHome::TearDown();
  }
};

struct Holder {
  pid_t pid;
  bool claimed;
  int release;  // closing it ends the child
};

// A child plays the daemon: it claims the file, says how many modems it
// watches, then waits until the pipe closes.
Holder startHolder(int modems) {
  int ready[2], hold[2];
  if (pipe(ready) != 0 || pipe(hold) != 0) return {-1, false, -1};
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    close(hold[1]);
    long holder = 0;
    const bool claimed = linuxdev::claimDaemonStatus(&holder);
    if (claimed && modems >= 0) linuxdev::publishModemCount(modems);
    const char answer = claimed ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    char byte;
    (void)!read(hold[0], &byte, 1);
    _exit(0);
  }
  close(ready[1]);
  close(hold[0]);
  char answer = 0;
  (void)!read(ready[0], &answer, 1);
  close(ready[0]);
  return {child, answer == 'y', hold[1]};
}

void endHolder(const Holder& holder) {
  close(holder.release);
  int status = 0;
  waitpid(holder.pid, &status, 0);
}

TEST_F(DaemonStatusTest, NoneRunsBeforeAnyDaemonAndAfterItEnds) {
  EXPECT_FALSE(linuxdev::readDaemonStatus().running);
  const Holder holder = startHolder(1);
  ASSERT_TRUE(holder.claimed);
  endHolder(holder);
  const linuxdev::DaemonStatus after = linuxdev::readDaemonStatus();
  EXPECT_FALSE(after.running);
  EXPECT_EQ(0, after.pid);
}

TEST_F(DaemonStatusTest, TheHolderIsNamedWithItsModemsAndASecondIsRefused) {
  for (int modems : {-1, 0, 2}) {
    const Holder holder = startHolder(modems);
    ASSERT_TRUE(holder.claimed);
    const linuxdev::DaemonStatus status = linuxdev::readDaemonStatus();
    EXPECT_TRUE(status.running);
    EXPECT_EQ(static_cast<long>(holder.pid), status.pid);
    EXPECT_EQ(modems, status.modems);
    // A second daemon is refused while the first holds the file.
    const Holder second = startHolder(0);
    EXPECT_FALSE(second.claimed);
    endHolder(second);
    endHolder(holder);
  }
}

}  // namespace
