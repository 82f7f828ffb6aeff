#include "store/number_rules_save.h"

#include "engine/tick_rules.h"
#include "store/selection_files.h"
#include "store/settings_store.h"

void saveNumberRules(ReplyKind kind) {
  // With both tables empty the contacts could not be read: the file still
  // holds the user's ticks, which an empty line would wipe out for good.
  const bool tablesRead = numberTable.count > 0 || categoryTable.count > 0;
  if (listsInUse(kind) && tablesRead) writeSelectionFile(kind);
  saveSettings();
}
