#include "platform/linux/main_loop.h"

#include <glib-unix.h>
#include <glib.h>

#include <unistd.h>

#include <csignal>
#include <mutex>

namespace {

GMainLoop* loop = nullptr;
int stopSignal = 0;
int quitStatus = 0;
bool quitEarly = false;  // quit() came before the loop ran

gboolean onStopSignal(gpointer signal) {
  stopSignal = GPOINTER_TO_INT(signal);
  if (loop != nullptr) g_main_loop_quit(loop);
  return G_SOURCE_CONTINUE;
}

// Work from other threads comes through a pipe: a plain write and read
// order it with the loop, where GLib's own queues would need GLib's locks.
int postPipe[2] = {-1, -1};
std::once_flag postPipeMade;

bool makePostPipe() {
  std::call_once(postPipeMade, [] {
    if (!g_unix_open_pipe(postPipe, FD_CLOEXEC, nullptr))
      postPipe[0] = postPipe[1] = -1;
  });
  return postPipe[0] >= 0;
}

using Work = void (*)();

gboolean onPosted(gint fd, GIOCondition, gpointer) {
  Work work = nullptr;
  if (read(fd, &work, sizeof work) == sizeof work && work != nullptr) work();
  return G_SOURCE_CONTINUE;
}

}  // namespace

namespace linux_loop {

bool post(void (*work)()) {
  if (!makePostPipe()) return false;
  // Writes of a pointer's size to a pipe are never split.
  return write(postPipe[1], &work, sizeof work) == sizeof work;
}

int runUntilSignal() {
  stopSignal = 0;
  loop = g_main_loop_new(nullptr, FALSE);
  const guint term = g_unix_signal_add(SIGTERM, onStopSignal,
                                       GINT_TO_POINTER(SIGTERM));
  const guint intr = g_unix_signal_add(SIGINT, onStopSignal,
                                       GINT_TO_POINTER(SIGINT));
  const guint posted = makePostPipe()
                          ? g_unix_fd_add(postPipe[0], G_IO_IN, onPosted,
                                          nullptr)
                          : 0;
  if (!quitEarly) g_main_loop_run(loop);
  quitEarly = false;
  if (posted != 0) g_source_remove(posted);
  g_source_remove(term);
  g_source_remove(intr);
  g_main_loop_unref(loop);
  loop = nullptr;
  return stopSignal;
}

void quit(int status) {
  quitStatus = status;
  if (loop != nullptr)
    g_main_loop_quit(loop);
  else
    quitEarly = true;
}

int exitStatus() { return quitStatus; }

}  // namespace linux_loop
