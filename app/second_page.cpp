/*
 * Builds and drives the second reply page. Its widgets live in the file-wide `page`, which
 * secondPageNew fills, so secondPageRefresh, secondPageShowRules and secondPageLeave must run only
 * after it. Typing stores a moment later. Each way out, whether ACTIVATE, Cancel or
 * secondPageLeave, hands the switch to finishSecondReply, stores at once and returns to the main
 * page.
 */
#include "app/second_page.h"

#include <adwaita.h>

#include "app/message_box.h"
#include "app/settings_access.h"
#include "app/widgets.h"
#include "app/window.h"
#include "engine/default_texts.h"
#include "engine/rule_wording.h"
#include "engine/setting_changes.h"
#include "engine/settings.h"
#include "platform/common/utf8.h"

namespace {

constexpr size_t kLabelUnits = 64;
constexpr char kTextLabel[] = "Second Reply message text:";

// The page's widgets, which secondPageNew sets once. The rows `rings` and `rules` get their titles
// only from secondPageRefresh and secondPageShowRules.
struct SecondPage {
  GtkWidget* text;
  GtkWidget* onCancel;
  GtkWidget* rings;
  GtkWidget* rules;
} page;

// Each key only restarts the pause timer, so a run of typing makes one write after the last key.
void textChanged() { storeSettingsSoon(); }

// storeSettings cancels the typing timer and writes its held-back text in the same write, so
// nothing typed is lost on leaving. `activate` picks whether the second message ends up on or off.
void leave(bool activate) {
  finishSecondReply(activate,
                    gtk_switch_get_active(GTK_SWITCH(page.onCancel)));
  storeSettings();
  showPage(Page::main);
}

void activate() { leave(true); }
void cancel() { leave(false); }
void openRules() { showPage(Page::secondRules); }

}  // namespace

GtkWidget* secondPageNew() {
  GtkWidget* first = groupColumn();
  GtkWidget* second = groupColumn();
  GtkWidget* textGroup = adw_preferences_group_new();
  adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(textGroup),
                                  kTextLabel);
  page.text = messageBoxNew(replySettings.secondText, textChanged);
  messageBoxSetName(page.text, kTextLabel);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(textGroup), page.text);
  gtk_box_append(GTK_BOX(first), textGroup);

  GtkWidget* rules = adw_preferences_group_new();
  // Left blank here: secondPageRefresh writes the ring count into it.
  page.rings = textRow("");
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(rules), page.rings);
  adw_preferences_group_add(
      ADW_PREFERENCES_GROUP(rules),
      switchRow("and when I cancel the Call (red phone)", &page.onCancel));
  page.rules = textRow("");
  GtkWidget* set =
      pushButton("Set number rules", G_CALLBACK(openRules), nullptr);
  gtk_widget_set_valign(set, GTK_ALIGN_CENTER);
  adw_action_row_add_suffix(ADW_ACTION_ROW(page.rules), set);
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(rules), page.rules);
  gtk_box_append(GTK_BOX(second), rules);

  GtkWidget* on = pushButton("ACTIVATE", G_CALLBACK(activate), nullptr);
  gtk_widget_add_css_class(on, "suggested-action");
  GtkWidget* off = pushButton("Cancel", G_CALLBACK(cancel), nullptr);
  return pageWithColumns(first, second, buttonBar(on, off));
}

void secondPageRefresh() {
  // The default text goes into the settings before the box reloads, so the box shows it on an
  // empty setting.
  fillEmptyText(replySettings.secondText, kDefaultSecondText);
  messageBoxReload(page.text);
  gtk_switch_set_active(GTK_SWITCH(page.onCancel),
                        replySettings.secondReplyOnCancel != 0);
  char16_t rings[kLabelUnits];
  secondRingsLabelText(rings, kLabelUnits);
  setRowTitle(page.rings, utf8FromUtf16(rings).c_str());
  secondPageShowRules();
}

void secondPageShowRules() {
  char16_t rules[kLabelUnits];
  secondRulesLabelText(rules, kLabelUnits);
  setRowTitle(page.rules, utf8FromUtf16(rules).c_str());
}

// Passes the current on or off state, so leaving without a choice keeps it as it was.
void secondPageLeave() { leave(replySettings.secondEnabled != 0); }
