/*
 * Applies single taps of the settings screens to the global replySettings. Switching on the main
 * screen's cancel box, or activating the second reply with its box ticked, clears the other
 * reply's cancel flag. offeredModes gives each rules screen its buttons.
 */
#include "engine/setting_changes.h"

#include "engine/setting_limits.h"
#include "engine/settings.h"

void stepRings(bool up) {
  int32_t& rings = replySettings.ringsBeforeReply;
  if (up) {
    if (rings < kMostRingsBeforeReply) ++rings;
  } else if (rings != 0 && rings != INT32_MIN) {
    --rings;
  }
}

void setReplyOnCancel(bool on) {
  replySettings.replyOnCancel = on ? 1 : 0;
  if (on) replySettings.secondReplyOnCancel = 0;
}

void finishSecondReply(bool activate, bool replyOnCancel) {
  replySettings.secondEnabled = activate ? 1 : 0;
  replySettings.secondReplyOnCancel = replyOnCancel ? 1 : 0;
  if (activate && replyOnCancel) replySettings.replyOnCancel = 0;
}

const OfferedModes& offeredModes(ReplyKind kind) {
  static const OfferedModes kMain = {
      {mainAnyNumber, mainOnlySelected, mainAllButSelected, 0}, 3};
  static const OfferedModes kSecond = {
      {secondOnlySelected, secondAllButSelected, secondPlusOnly,
       secondPlusFirst},
      4};
  return kind == ReplyKind::main ? kMain : kSecond;
}
