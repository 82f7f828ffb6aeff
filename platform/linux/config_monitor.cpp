/*
 * Turns file-monitor events on the configuration into one delayed callback. Every event from the
 * folder, its parent or an outside contacts file restarts a single timer, and onChanged runs when
 * that timer fires. All of this state lives at file level and is shared by the loop's callbacks.
 * followConfiguration must run first, because it sets onChanged, which onSettled calls. The parent
 * monitor rebuilds the folder monitor when the folder's name appears in or leaves the parent.
 */
#include "platform/linux/config_monitor.h"

#include <gio/gio.h>

#include "platform/linux/config_folder.h"
#include "platform/linux/log.h"

namespace {

// Long enough for a save's write, sync and rename to land together; the
// timer exists only while something changed.
constexpr guint kSettleMs = 300;

void (*onChanged)() = nullptr;
guint settleTimer = 0;
GFileMonitor* folderMonitor = nullptr;
GFileMonitor* parentMonitor = nullptr;
GFileMonitor* contactsMonitor = nullptr;
std::string followedContacts;

// settleTimer is cleared before the call because returning G_SOURCE_REMOVE destroys the source, so
// somethingChanged must not remove that id again.
gboolean onSettled(gpointer) {
  settleTimer = 0;
  onChanged();
  return G_SOURCE_REMOVE;
}

// Debounces: events at 0, 100 and 250 ms each restart the timer, so onChanged runs once, at about
// 550 ms.
void somethingChanged() {
  if (settleTimer != 0) g_source_remove(settleTimer);
  settleTimer = g_timeout_add(kSettleMs, onSettled, nullptr);
}

void onEvent(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer) {
  somethingChanged();
}

// Cancels before the unref and leaves the pointer null, so a second call, or a call on an unset
// monitor, does nothing.
void drop(GFileMonitor** monitor) {
  if (*monitor == nullptr) return;
  g_file_monitor_cancel(*monitor);
  g_clear_object(monitor);
}

using EventHandler = void (*)(GFileMonitor*, GFile*, GFile*,
                             GFileMonitorEvent, gpointer);

// A monitor on `path` whose events go to `handler`; null when it cannot be
// made (logged).
GFileMonitor* monitorOf(const std::string& path, bool directory,
                        EventHandler handler = onEvent) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  GFileMonitor* monitor =
      directory ? g_file_monitor_directory(file, G_FILE_MONITOR_WATCH_MOVES,
                                           nullptr, &error)
                : g_file_monitor_file(file, G_FILE_MONITOR_WATCH_MOVES,
                                      nullptr, &error);
  g_object_unref(file);
  if (monitor == nullptr) {
    linux_log::line("cannot follow changes of %s: %s", path.c_str(),
                    error->message);
    g_error_free(error);
    return nullptr;
  }
  g_signal_connect(monitor, "changed", G_CALLBACK(handler), nullptr);
  return monitor;
}

// Only while the folder exists: a monitor on a missing folder would look
// for it every few seconds; its parent tells when it comes back.
void followFolder() {
  drop(&folderMonitor);
  const std::string folder = linuxdev::configFolder();
  if (g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR))
    folderMonitor = monitorOf(folder, true);
}

std::string nameOf(GFile* file) {
  if (file == nullptr) return std::string();
  gchar* name = g_file_get_basename(file);
  std::string result = name != nullptr ? name : "";
  g_free(name);
  return result;
}

void onParentEvent(GFileMonitor*, GFile* file, GFile* other,
                   GFileMonitorEvent, gpointer) {
  gchar* name = g_path_get_basename(linuxdev::configFolder().c_str());
  const std::string folder = name;
  g_free(name);
  // Events for other entries of the parent are ignored. `other` carries the second name of a move,
  // so renaming the folder in or out also counts.
  if (nameOf(file) != folder && nameOf(other) != folder) return;
  followFolder();
  somethingChanged();
}

}  // namespace

namespace linux_watch {

void followConfiguration(void (*changed)()) {
  onChanged = changed;
  const std::string folder = linuxdev::configFolder();
  if (folder.empty()) return;
  followFolder();
  drop(&parentMonitor);
  gchar* parent = g_path_get_dirname(folder.c_str());
  parentMonitor = monitorOf(parent, true, onParentEvent);
  g_free(parent);
}

void followContactsFile(const std::string& path) {
  // The same path again keeps the current monitor. An empty path, or one inside the configuration
  // folder, gets no monitor of its own, because the folder monitor already reports it.
  if (path == followedContacts) return;
  followedContacts = path;
  drop(&contactsMonitor);
  gchar* directory = g_path_get_dirname(path.c_str());
  const bool inFolder = linuxdev::configFolder() == directory;
  g_free(directory);
  if (!path.empty() && !inFolder) contactsMonitor = monitorOf(path, false);
}

}  // namespace linux_watch
