/*
 * Decides from the settings and the number table whether a caller gets the delayed reply, and
 * whether the second text is used. When the second reply is enabled, its mode is tried first and a
 * match returns at once. Otherwise control falls through to the main mode.
 */
#include "engine/rules.h"

#include "engine/number_keys.h"

namespace {

constexpr RuleOutcome kNoReply{false, false};
constexpr RuleOutcome kSecondReply{true, true};

}  // namespace

RuleOutcome evaluateCaller(const char16_t* callerNumber,
                           const ReplySettings& settings,
                           const NumberTable& table) {
  // The caller's number is reduced once for both scans.
  char16_t key[kNumberKeyCapacity];
  // The key lives in this frame, so `caller` is valid only inside this call. isForeignCaller still
  // gets the raw number, not the key.
  const char16_t* caller = comparedText(callerNumber, table, key);
  if (settings.secondEnabled != 0) {
    switch (settings.secondMode) {
      case secondOnlySelected:
        if (isSelectedCompared(caller, ReplyKind::second, table))
          return kSecondReply;
        break;
      case secondAllButSelected:
        if (!isSelectedCompared(caller, ReplyKind::second, table))
          return kSecondReply;
        break;
      case secondPlusOnly:
        // This mode decides on its own. A caller for whom isForeignCaller fails gets no reply at
        // all, whatever the main mode says.
        return isForeignCaller(callerNumber) ? kSecondReply : kNoReply;
      default:  // secondPlusFirst, and every unknown mode with it
        if (isForeignCaller(callerNumber)) return kSecondReply;
        break;
    }
  }

  switch (settings.mainMode) {
    case mainAnyNumber:
      return {true, false};
    case mainOnlySelected:
      return {isSelectedCompared(caller, ReplyKind::main, table), false};
    case mainAllButSelected:
      return {!isSelectedCompared(caller, ReplyKind::main, table), false};
    // Any main mode outside the three known values sends nothing.
    default:
      return kNoReply;
  }
}
