#include "app/settings_access.h"

#include <glib.h>

#include <functional>

#include "daemon/configuration.h"
#include "engine/default_texts.h"
#include "engine/settings.h"
#include "platform/linux/settings_file.h"
#include "store/number_rules_save.h"
#include "store/settings_store.h"

namespace {

constexpr unsigned kTypingPauseMs = 500;

bool allowed = true;
guint pending = 0;
void (*reportFailure)(const std::string& message) = nullptr;

// One read and one write of settings.ini around `save`, as the daemon's
// commands make them: a running daemon follows the file and must never meet
// half of a change. Whatever typing still holds back is in it too.
bool storeInOneWrite(const std::function<void()>& save) {
  if (pending != 0) {
    g_source_remove(pending);
    pending = 0;
  }
  if (!allowed) return false;
  linuxdev::SettingsFile file;
  save();
  if (file.problem().empty() && file.commit()) return true;
  if (reportFailure != nullptr)
    reportFailure("Cannot save the settings in " +
                  linuxdev::SettingsFile::path());
  return false;
}

gboolean storeNow(gpointer) {
  pending = 0;
  storeSettings();
  return G_SOURCE_REMOVE;
}

}  // namespace

LoadResult loadConfiguration() {
  LoadResult result;
  // One look at the file for the whole load, as the daemon's.
  linuxdev::SettingsFile file;
  if (!file.problem().empty()) {
    allowed = false;
    result.problem = linuxdev::SettingsFile::path() + ": " + file.problem();
    return result;
  }
  result.warnings = valueProblems(file);
  result.contactsRead = loadReplyConfiguration(homeRegion(file, ""));
  fillEmptyText(replySettings.mainText, kDefaultMainText);
  return result;
}

bool storingAllowed() { return allowed; }

bool storeSettings() { return storeInOneWrite(saveSettings); }

bool storeNumberRules(ReplyKind kind) {
  return storeInOneWrite([kind] { saveNumberRules(kind); });
}

void storeSettingsSoon() {
  if (pending != 0) g_source_remove(pending);
  pending = g_timeout_add(kTypingPauseMs, storeNow, nullptr);
}

void flushSettings() {
  if (pending != 0) storeSettings();
}

void onStoreFailure(void (*report)(const std::string& message)) {
  reportFailure = report;
}
