/*
 * Builds the main settings page from two columns of preference groups and keeps it in step with
 * the shared replySettings. Its widgets live in the one file-level MainPage, so mainPageRefresh
 * and mainPageShowDaemon can reach them later. The refreshing flag stops the switch handlers from
 * treating those updates by code as user changes. Each user change writes into the settings and
 * stores them; text edits go through storeSettingsSoon. ACTIVATE and Quit write the activated flag
 * and store it, and ACTIVATE then makes sure a daemon runs.
 */
#include "app/main_page.h"

#include <adwaita.h>

#include <initializer_list>
#include <string>

#include "app/autostart.h"
#include "app/daemon_control.h"
#include "app/message_box.h"
#include "app/settings_access.h"
#include "app/widgets.h"
#include "app/window.h"
#include "engine/rule_wording.h"
#include "engine/setting_changes.h"
#include "engine/settings.h"
#include "platform/common/utf8.h"

namespace {

// Room, in UTF-16 units, for each label text the engine writes.
constexpr size_t kLabelUnits = 64;

struct MainPage {
  GtkWidget* textGroup;
  GtkWidget* when;
  GtkWidget* who;
  GtkWidget* text;
  GtkWidget* rings;
  GtkWidget* onCancel;
  GtkWidget* rules;
  GtkWidget* secondButton;
  GtkWidget* selfActivate;
  GtkWidget* daemon;
} page;

// True while code sets the switches itself, so their notify::active handlers neither write the
// settings nor store them.
bool refreshing = false;

std::string ringsText() {
  char16_t text[kLabelUnits];
  ringsLabelText(text, kLabelUnits);
  return utf8FromUtf16(text);
}

void textChanged() { storeSettingsSoon(); }

// `up` is GINT_TO_POINTER(1) from the More button and null from the Fewer button. The label is
// rebuilt from the new count before storing.
void stepped(gpointer up) {
  stepRings(up != nullptr);
  setRowTitle(page.rings, ringsText().c_str());
  storeSettings();
}

void onCancelToggled(GObject* toggle, GParamSpec*, gpointer) {
  if (refreshing) return;
  setReplyOnCancel(gtk_switch_get_active(GTK_SWITCH(toggle)));
  storeSettings();
}

void selfActivateToggled(GObject* toggle, GParamSpec*, gpointer) {
  if (refreshing) return;
  const bool on = gtk_switch_get_active(GTK_SWITCH(toggle));
  // If the entry could not be written or removed, a message is shown and the switch is set back to
  // whether the entry file exists. This is done under refreshing, so it does not call
  // autostart::set again.
  if (autostart::set(on, daemonProgram())) return;
  showMessage(on ? "Cannot make the autostart entry " +
                       autostart::entryPath() + " (is vantoreld installed?)"
                 : "Cannot remove " + autostart::entryPath());
  refreshing = true;
  gtk_switch_set_active(GTK_SWITCH(toggle), autostart::isOn());
  refreshing = false;
}

bool startIfStopped() {
  std::string why;
  // A daemon that already runs is left alone; only a failed start shows startDaemon's reason.
  if (linuxdev::readDaemonStatus().running || startDaemon(&why)) return true;
  showMessage(why);
  return false;
}

// ACTIVATE and Quit store the text and whether to watch; the daemon
// follows "Activate" and ends by itself on 0.
void finish(gpointer activate) {
  replySettings.activated = activate != nullptr ? 1 : 0;
  // When storing fails, no message follows and no daemon is started.
  if (!storeSettings()) return;
  if (activate == nullptr) {
    showMessage("Stopped: missed calls get no reply");
    return;
  }
  if (!startIfStopped()) return;
  showMessage("Activated: missed calls get a reply");
  // A daemon that was ending after a Quit just before kept the lock and
  // turned the new one away: look again once it has gone.
  g_timeout_add_seconds(
      3,
      [](gpointer) -> gboolean {
        // This reads the flag again after 3 seconds, so a Quit pressed in between starts nothing.
        if (replySettings.activated == 1) startIfStopped();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void openRules() { showPage(Page::mainRules); }
void openSecond() { showPage(Page::second); }
void openReplies() { showPage(Page::replies); }

GtkWidget* group(GtkWidget* column) {
  GtkWidget* g = adw_preferences_group_new();
  gtk_box_append(GTK_BOX(column), g);
  return g;
}

void add(GtkWidget* g, GtkWidget* row) {
  adw_preferences_group_add(ADW_PREFERENCES_GROUP(g), row);
}

// Centred so the button keeps its own height inside a taller row.
GtkWidget* suffixButton(GtkWidget* row, GtkWidget* button) {
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), button);
  return button;
}

GtkWidget* iconButton(const char* icon, const char* name, gpointer up) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon);
  // Each step button asks for at least 48 by 48 pixels.
  gtk_widget_set_size_request(button, 48, 48);
  gtk_widget_add_css_class(button, "circular");
  setAccessibleName(button, name);
  g_signal_connect_swapped(button, "clicked", G_CALLBACK(stepped), up);
  return button;
}

// The reply itself in the first column, whom it goes to and what follows
// in the second.
void addReplyGroups(GtkWidget* first, GtkWidget* second) {
  page.textGroup = group(first);
  page.text = messageBoxNew(replySettings.mainText, textChanged);
  add(page.textGroup, page.text);

  GtkWidget* when = page.when = group(first);
  page.rings = textRow("");
  suffixButton(page.rings, iconButton("list-remove-symbolic", "Fewer rings",
                                      nullptr));
  suffixButton(page.rings, iconButton("list-add-symbolic", "More rings",
                                      GINT_TO_POINTER(1)));
  add(when, page.rings);
  add(when, switchRow("and when I cancel the Call (red phone)",
                      &page.onCancel));
  g_signal_connect(page.onCancel, "notify::active",
                   G_CALLBACK(onCancelToggled), nullptr);

  GtkWidget* who = page.who = group(second);
  page.rules = textRow("");
  suffixButton(page.rules,
               pushButton("Set number rules", G_CALLBACK(openRules), nullptr));
  add(who, page.rules);
  page.secondButton = pushButton("", G_CALLBACK(openSecond), nullptr);
  gtk_widget_set_margin_top(page.secondButton, 12);
  add(who, page.secondButton);
}

void addPhoneGroup(GtkWidget* column, bool canStore) {
  GtkWidget* phone = group(column);
  GtkWidget* start = switchRow("Self-activate after the system reset",
                               &page.selfActivate);
  // Set before the handler is connected, so showing the current state does not write the entry.
  gtk_switch_set_active(GTK_SWITCH(page.selfActivate), autostart::isOn());
  g_signal_connect(page.selfActivate, "notify::active",
                   G_CALLBACK(selfActivateToggled), nullptr);
  gtk_widget_set_sensitive(start, canStore);
  add(phone, start);
  page.daemon = textRow("Daemon: not running");
  suffixButton(page.daemon,
               pushButton("Recent replies", G_CALLBACK(openReplies), nullptr));
  add(phone, page.daemon);
}

}  // namespace

// The groups must exist before mainPageRefresh, which writes into every page field.
GtkWidget* mainPageNew(bool canStore) {
  GtkWidget* first = groupColumn();
  GtkWidget* second = groupColumn();
  addReplyGroups(first, second);
  addPhoneGroup(second, canStore);
  // What stores nothing usable while the file cannot be read.
  for (GtkWidget* widget : {page.textGroup, page.when, page.who})
    gtk_widget_set_sensitive(widget, canStore);
  GtkWidget* activate =
      pushButton("ACTIVATE", G_CALLBACK(finish), GINT_TO_POINTER(1));
  gtk_widget_add_css_class(activate, "suggested-action");
  GtkWidget* quit = pushButton("Quit", G_CALLBACK(finish), nullptr);
  gtk_widget_add_css_class(quit, "destructive-action");
  gtk_widget_set_sensitive(activate, canStore);
  gtk_widget_set_sensitive(quit, canStore);
  mainPageRefresh(false);
  return pageWithColumns(first, second, buttonBar(activate, quit));
}

void mainPageRefresh(bool afterRules) {
  refreshing = true;
  // The group title and the text box's accessible name both come from mainMessageLabelText.
  adw_preferences_group_set_title(
      ADW_PREFERENCES_GROUP(page.textGroup),
      utf8FromUtf16(mainMessageLabelText()).c_str());
  messageBoxSetName(page.text, utf8FromUtf16(mainMessageLabelText()).c_str());
  // The reload blocks the box's change handler, so showing the field neither writes it back nor
  // stores it.
  messageBoxReload(page.text);
  setRowTitle(page.rings, ringsText().c_str());
  // This fires notify::active; refreshing keeps onCancelToggled from storing.
  gtk_switch_set_active(GTK_SWITCH(page.onCancel),
                        replySettings.replyOnCancel != 0);
  char16_t rules[kLabelUnits];
  rulesLabelText(afterRules, rules, kLabelUnits);
  setRowTitle(page.rules, utf8FromUtf16(rules).c_str());
  gtk_button_set_label(GTK_BUTTON(page.secondButton),
                       utf8FromUtf16(secondReplyButtonText()).c_str());
  refreshing = false;
}

void mainPageShowDaemon(const linuxdev::DaemonStatus& status) {
  setRowTitle(page.daemon, daemonStatusText(status).c_str());
}
