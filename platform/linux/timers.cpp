// Window timers on the GLib main loop. A timer fires every period until it
// is killed, as WM_TIMER does; the expiry goes to the loop's timer handler.
#include <glib.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/linux/main_loop.h"
#include "platform/timer.h"

namespace {

using TimerKey = std::pair<plat::HWND, uintptr_t>;

std::mutex timersLock;  // SetTimer and KillTimer may come from any thread
std::map<TimerKey, GSource*>& timers() {
  static auto* armed = new std::map<TimerKey, GSource*>;
  return *armed;
}
linux_loop::TimerHandler handler = nullptr;

struct Expiry {
  TimerKey key;
};

gboolean onExpiry(gpointer data) {
  const TimerKey key = static_cast<Expiry*>(data)->key;
  if (handler != nullptr) handler(key.first, key.second);
  return G_SOURCE_CONTINUE;
}

void destroyExpiry(gpointer data) { delete static_cast<Expiry*>(data); }

// Called with timersLock held.
bool disarm(const TimerKey& key) {
  auto found = timers().find(key);
  if (found == timers().end()) return false;
  g_source_destroy(found->second);
  g_source_unref(found->second);
  timers().erase(found);
  return true;
}

}  // namespace

namespace linux_loop {

void setTimerHandler(TimerHandler timerHandler) { handler = timerHandler; }

}  // namespace linux_loop

namespace plat {

uintptr_t SetTimer(HWND hWnd, uintptr_t nIDEvent, uint32_t uElapse) {
  const TimerKey key{hWnd, nIDEvent};
  GSource* source = g_timeout_source_new(uElapse);
  g_source_set_callback(source, onExpiry, new Expiry{key}, destroyExpiry);
  std::lock_guard<std::mutex> hold(timersLock);
  disarm(key);  // a second SetTimer restarts the countdown
  g_source_attach(source, nullptr);
  timers()[key] = source;
  return nIDEvent == 0 ? 1 : nIDEvent;
}

BOOL KillTimer(HWND hWnd, uintptr_t uIDEvent) {
  std::lock_guard<std::mutex> hold(timersLock);
  return disarm({hWnd, uIDEvent}) ? 1 : 0;
}

}  // namespace plat
