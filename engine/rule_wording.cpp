/*
 * Builds the settings screens' captions from replySettings and the tick counts. Each builder
 * starts from an empty buffer and goes through appendText or formatCount, so overlong text is cut
 * at the capacity. The title, button and label getters return fixed literals chosen by
 * secondEnabled.
 */
#include "engine/rule_wording.h"

#include "engine/label_text.h"
#include "engine/settings.h"
#include "engine/tick_rules.h"

// With secondEnabled 1 and ringsBeforeReply 2 this gives "Send Main Reply after 2 rings". With a
// ring count above 5, only "Send Main Reply " is left.
void ringsLabelText(char16_t* out, size_t capacity) {
  out[0] = 0;
  appendText(out, capacity,
             replySettings.secondEnabled != 0 ? u"Send Main Reply "
                                              : u"Send Reply ");
  appendText(out, capacity, ringPhrase(replySettings.ringsBeforeReply));
}

void rulesLabelText(bool afterRulesScreen, char16_t* out, size_t capacity) {
  // Mode 0's pattern has no "%d", so there the count is passed but never shown.
  const int32_t selected = countSelected(ReplyKind::main);
  // Any mode other than 0 and 1 takes the exclusion wording: mode 2 with 3 ticked numbers gives
  // "to any numbers\nexcl. 3 selected".
  switch (replySettings.mainMode) {
    case 0:
      formatCount(out, capacity, u"to any numbers", selected);
      break;
    case 1:
      formatCount(out, capacity,
                  afterRulesScreen ? u"only to \n%d selected numbers"
                                   : u"only to\n%d selected numbers",
                  selected);
      break;
    default:
      formatCount(out, capacity, u"to any numbers\nexcl. %d selected",
                  selected);
      break;
  }
}

void secondRingsLabelText(char16_t* out, size_t capacity) {
  out[0] = 0;
  appendText(out, capacity, u"Send Second Reply ");
  appendText(out, capacity, ringPhrase(replySettings.ringsBeforeReply));
}

// Modes 3 and 4 take the rules screen's captions. Every other mode, 0
// included, the replies treat as mode 4, so the label says so too.
void secondRulesLabelText(char16_t* out, size_t capacity) {
  const int32_t n = countSelected(ReplyKind::second);
  switch (replySettings.secondMode) {
    case secondOnlySelected:
      formatCount(out, capacity, u"only to\n%d selected numbers", n);
      break;
    case secondAllButSelected:
      formatCount(out, capacity, u"to any numbers\nexcl. %d selected", n);
      break;
    case secondPlusOnly:
      // This pattern and the default one hold no "%d", so formatCount only copies them and n goes
      // unused.
      formatCount(out, capacity, u"Any domestic", n);
      break;
    default:
      formatCount(out, capacity, u"Only foreign", n);
      break;
  }
}

// Last name "Lee" and first name "Ann" give "Lee Ann". With no last name the first name stands
// alone, with no leading blank.
void displayName(const NumberEntry& entry, char16_t (&out)[kDisplayNameUnits]) {
  out[0] = 0;
  appendText(out, kDisplayNameUnits, entry.lastName);
  if (entry.lastName[0] != 0) appendText(out, kDisplayNameUnits, u" ");
  appendText(out, kDisplayNameUnits, entry.firstName);
}

void modeCaption(ReplyKind kind, int32_t mode, char16_t* out,
                 size_t capacity) {
  // While listsInUse is false, modes 1 and 2 leave the count out, e.g. "Only selected below"
  // instead of "Only 8 selected below". The second reply's mode 1 also drops "below".
  const bool inUse = listsInUse(kind);
  const int32_t n = countSelected(kind);
  switch (mode) {
    case 1:
      if (!inUse)
        formatCount(out, capacity, u"Only selected below", n);
      else
        formatCount(out, capacity,
                    kind == ReplyKind::main ? u"Only %d selected below"
                                            : u"Only %d selected",
                    n);
      break;
    case 2:
      formatCount(out, capacity,
                  inUse ? u"Any nr excl. %d selected below"
                        : u"Any nr excl. selected below",
                  n);
      break;
    case 3:
      formatCount(out, capacity, u"Any domestic", n);
      break;
    case 4:
      formatCount(out, capacity, u"Only foreign", n);
      break;
    // Mode 0 and any mode not listed read "Any numbers".
    default:
      formatCount(out, capacity, u"Any numbers", n);
      break;
  }
}

const char16_t* rulesTitle(ReplyKind kind) {
  if (kind == ReplyKind::second) return u"Send Second Reply to:";
  return replySettings.secondEnabled != 0 ? u"Send SMS Reply 1 to:"
                                          : u"Send SMS Reply to:";
}

const char16_t* secondReplyButtonText() {
  return replySettings.secondEnabled != 0 ? u"Disactivate Second Message"
                                          : u"Activate Second Message";
}

const char16_t* mainMessageLabelText() {
  return replySettings.secondEnabled != 0 ? u"Main Reply message text:"
                                          : u"Reply message text:";
}
