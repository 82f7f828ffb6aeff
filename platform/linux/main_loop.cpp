#include "platform/linux/main_loop.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>

namespace {

GMainLoop* loop = nullptr;
int stopSignal = 0;

gboolean onStopSignal(gpointer signal) {
  stopSignal = GPOINTER_TO_INT(signal);
  if (loop != nullptr) g_main_loop_quit(loop);
  return G_SOURCE_CONTINUE;
}

gboolean onTick(gpointer tick) {
  reinterpret_cast<void (*)()>(tick)();
  return G_SOURCE_CONTINUE;
}

}  // namespace

namespace linux_loop {

void every(uint32_t intervalMs, void (*tick)()) {
  g_timeout_add(intervalMs, onTick, reinterpret_cast<gpointer>(tick));
}

int runUntilSignal() {
  stopSignal = 0;
  loop = g_main_loop_new(nullptr, FALSE);
  const guint term = g_unix_signal_add(SIGTERM, onStopSignal,
                                       GINT_TO_POINTER(SIGTERM));
  const guint intr = g_unix_signal_add(SIGINT, onStopSignal,
                                       GINT_TO_POINTER(SIGINT));
  g_main_loop_run(loop);
  g_source_remove(term);
  g_source_remove(intr);
  g_main_loop_unref(loop);
  loop = nullptr;
  return stopSignal;
}

void quit() {
  if (loop != nullptr) g_main_loop_quit(loop);
}

}  // namespace linux_loop
