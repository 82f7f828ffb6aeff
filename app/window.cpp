/*
 * Builds the single window and switches among its five pages, all kept in one GtkStack under the
 * ids listed in kPages. The state lives in the file-wide record w, which appWindowNew fills before
 * any page is shown. showPage records the page in w.shown, refreshes it and then makes it the
 * stack's visible child. goBack, the Escape shortcut and closing leave pages through the pages'
 * own leave functions. While the window is mapped, a timer reads the daemon's status every two
 * seconds for the main page.
 */
#include "app/window.h"

#include <initializer_list>
#include <string>

#include "app/daemon_control.h"
#include "app/main_page.h"
#include "app/replies_page.h"
#include "app/rules_page.h"
#include "app/second_page.h"
#include "app/settings_access.h"
#include "app/widgets.h"
#include "engine/tables.h"

namespace {

// Seconds between two reads of the daemon's status while the window is mapped.
constexpr unsigned kDaemonLookSeconds = 2;

// The one instance w has static storage, so it starts zeroed: daemonLook 0 means no timer runs,
// and shown holds Page::main, the enum's first value.
struct Window {
  GtkWidget* window;
  AdwToastOverlay* toasts;
  GtkStack* stack;
  AdwWindowTitle* title;
  GtkWidget* back;
  GtkWidget* mainRules;
  GtkWidget* secondRules;
  // The page last passed to showPage; goBack, Escape and closing all decide from it.
  Page shown;
  // Id of the repeating status timer, or 0 when none runs; stopLooking puts it back to 0 after
  // removing the source.
  guint daemonLook;
} w;

struct PageName {
  Page page;
  const char* id;
  const char* title;
};

// Stack child ids and header subtitles; the main page's subtitle is empty, so the header shows no
// subtitle there.
constexpr PageName kPages[] = {
    {Page::main, "main", ""},
    {Page::mainRules, "main-rules", "Number rules"},
    {Page::second, "second", "Second message"},
    {Page::secondRules, "second-rules", "Second message rules"},
    {Page::replies, "replies", "Recent replies"},
};

// Linear search over the entries; a page not listed would get the main page's entry.
const PageName& nameOf(Page page) {
  for (const PageName& name : kPages)
    if (name.page == page) return name;
  return kPages[0];
}

// Handed to rulesPageNew as what runs when a rules page is left, returning to the page those rules
// belong to.
void leftMainRules(void*) { showPage(Page::main); }
void leftSecondRules(void*) { showPage(Page::second); }

// Back from the page shown, storing what leaving it stores.
void goBack() {
  // Only the replies page is left here directly; the other pages are left through their leave
  // functions, and the main page has nothing to go back to.
  switch (w.shown) {
    case Page::main:
      return;
    case Page::mainRules:
      rulesPageLeave(w.mainRules);
      return;
    case Page::second:
      secondPageLeave();
      return;
    case Page::secondRules:
      rulesPageLeave(w.secondRules);
      return;
    case Page::replies:
      showPage(Page::main);
      return;
  }
}

// Polling callback; returning G_SOURCE_CONTINUE keeps the timer repeating until stopLooking
// removes it.
gboolean lookAtDaemon(gpointer) {
  mainPageShowDaemon(linuxdev::readDaemonStatus());
  return G_SOURCE_CONTINUE;
}

// The daemon's state is read while the window is shown only.
void startLooking(GtkWidget*, gpointer) {
  // One read at once, so the main page does not wait two seconds for its first status; the guard
  // keeps a second map from adding a second timer.
  lookAtDaemon(nullptr);
  if (w.daemonLook == 0)
    w.daemonLook = g_timeout_add_seconds(kDaemonLookSeconds, lookAtDaemon,
                                         nullptr);
}

void stopLooking(GtkWidget*, gpointer) {
  if (w.daemonLook != 0) g_source_remove(w.daemonLook);
  w.daemonLook = 0;
}

// Closing the window leaves every open page as its back does.
gboolean closing(GtkWindow*, gpointer) {
  // Two steps at most: a rules page of the second reply, then its page.
  for (int step = 0; step < 2 && w.shown != Page::main; ++step) goBack();
  // Settings are flushed only after the pages have stored what leaving them stores, so their last
  // changes are written too.
  flushSettings();
  stopLooking(nullptr, nullptr);
  // FALSE lets the close go ahead.
  return FALSE;
}

// Registered with onStoreFailure so that a store that fails shows as a toast.
void reportStoreFailure(const std::string& message) { showMessage(message); }

GtkWidget* header() {
  GtkWidget* bar = adw_header_bar_new();
  w.title = ADW_WINDOW_TITLE(adw_window_title_new("Vantorel", ""));
  adw_header_bar_set_title_widget(ADW_HEADER_BAR(bar), GTK_WIDGET(w.title));
  // The back button, which showPage hides on the main page.
  w.back = gtk_button_new_from_icon_name("go-previous-symbolic");
  setAccessibleName(w.back, "Go back");
  g_signal_connect(w.back, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) {
                     goBack();
                   }),
                   nullptr);
  adw_header_bar_pack_start(ADW_HEADER_BAR(bar), w.back);
  return bar;
}

// What the load found wrong, above the pages.
GtkWidget* problemLabel(const LoadResult& load) {
  // Trace: problem "bad key" with the warning "w" gives "bad key\nNothing is stored until the file
  // is mended.\nw" in error style; no problem, no warnings and unread contacts give only the
  // contacts line, in warning style.
  std::string text = load.problem.empty()
                         ? std::string()
                         : load.problem +
                               "\nNothing is stored until the file is mended.";
  for (const std::string& warning : load.warnings)
    text += (text.empty() ? "" : "\n") + warning;
  // The contacts line is left out when there is a problem, so only the problem and the warnings
  // show then.
  if (!load.contactsRead && load.problem.empty())
    text += std::string(text.empty() ? "" : "\n") +
            "The contacts cannot be read: the number rules show none.";
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_add_css_class(label, load.problem.empty() ? "warning" : "error");
  for (auto margin : {gtk_widget_set_margin_start, gtk_widget_set_margin_end,
                      gtk_widget_set_margin_top, gtk_widget_set_margin_bottom})
    margin(label, 12);
  GtkWidget* clamp = adw_clamp_new();
  adw_clamp_set_child(ADW_CLAMP(clamp), label);
  // With nothing to report, the whole clamp is hidden and takes no room above the pages.
  gtk_widget_set_visible(clamp, !text.empty());
  return clamp;
}

void addPage(Page page, GtkWidget* child) {
  gtk_stack_add_named(w.stack, child, nameOf(page).id);
  // Every page starts hidden; showPage makes visible the one it shows.
  gtk_widget_set_visible(child, FALSE);
}

// Pages out of sight are hidden, not only unmapped, once the slide to the
// next has ended: screen readers then meet the controls of one page only.
void hideOtherPages(GObject*, GParamSpec*, gpointer) {
  // Called on each change of transition-running and also straight from showPage; while a slide
  // runs it does nothing, and the notify at the slide's end does the hiding.
  if (gtk_stack_get_transition_running(w.stack)) return;
  GtkWidget* shown = gtk_stack_get_visible_child(w.stack);
  for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(w.stack));
       child != nullptr; child = gtk_widget_get_next_sibling(child))
    if (child != shown) gtk_widget_set_visible(child, FALSE);
}

void escapeGoesBack() {
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(gtk_shortcut_trigger_parse_string("Escape"),
                       gtk_callback_action_new(
                           [](GtkWidget*, GVariant*, gpointer) -> gboolean {
                             // Returning FALSE on the main page leaves Escape unhandled there, so
                             // it can reach other handlers.
                             if (w.shown == Page::main) return FALSE;
                             goBack();
                             return TRUE;
                           },
                           nullptr, nullptr)));
  gtk_widget_add_controller(w.window, keys);
}

}  // namespace

GtkWidget* appWindowNew(AdwApplication* app) {
  // The configuration is loaded before any page is built, since mainPageNew already takes
  // storingAllowed().
  const LoadResult load = loadConfiguration();
  onStoreFailure(reportStoreFailure);

  w.window = adw_application_window_new(GTK_APPLICATION(app));
  gtk_window_set_title(GTK_WINDOW(w.window), "Vantorel");
  gtk_window_set_default_size(GTK_WINDOW(w.window), 360, 720);

  w.stack = GTK_STACK(gtk_stack_new());
  gtk_stack_set_transition_type(w.stack,
                                GTK_STACK_TRANSITION_TYPE_SLIDE_LEFT_RIGHT);
  gtk_widget_set_vexpand(GTK_WIDGET(w.stack), TRUE);
  addPage(Page::main, mainPageNew(storingAllowed()));
  w.mainRules = rulesPageNew(ReplyKind::main, leftMainRules, nullptr);
  addPage(Page::mainRules, w.mainRules);
  addPage(Page::second, secondPageNew());
  w.secondRules = rulesPageNew(ReplyKind::second, leftSecondRules, nullptr);
  addPage(Page::secondRules, w.secondRules);
  addPage(Page::replies, repliesPageNew());

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(column), header());
  gtk_box_append(GTK_BOX(column), problemLabel(load));
  gtk_box_append(GTK_BOX(column), GTK_WIDGET(w.stack));
  w.toasts = ADW_TOAST_OVERLAY(adw_toast_overlay_new());
  adw_toast_overlay_set_child(w.toasts, column);
  adw_application_window_set_content(ADW_APPLICATION_WINDOW(w.window),
                                     GTK_WIDGET(w.toasts));

  // Connected before the first showPage, so the end of every later slide hides the pages left
  // behind.
  g_signal_connect(w.stack, "notify::transition-running",
                   G_CALLBACK(hideOtherPages), nullptr);
  escapeGoesBack();
  g_signal_connect(w.window, "map", G_CALLBACK(startLooking), nullptr);
  g_signal_connect(w.window, "unmap", G_CALLBACK(stopLooking), nullptr);
  g_signal_connect(w.window, "close-request", G_CALLBACK(closing), nullptr);
  // Traced: from becomes secondRules, so the first call takes the main case with
  // mainPageRefresh(false).
  w.shown = Page::secondRules;  // so that the first showPage refreshes
  showPage(Page::main);
  return w.window;
}

void showPage(Page page) {
  const Page from = w.shown;
  // w.shown is set before the refresh, so anything in this file that reads it during the refresh
  // sees the new page.
  w.shown = page;
  switch (page) {
    case Page::main:
      // The main page is told whether it is entered from its rules page; the second page likewise
      // takes secondPageShowRules when it comes back from its rules, not a full refresh.
      mainPageRefresh(from == Page::mainRules);
      break;
    case Page::mainRules:
      rulesPageRefresh(w.mainRules);
      break;
    case Page::second:
      if (from == Page::secondRules)
        secondPageShowRules();
      else
        secondPageRefresh();
      break;
    case Page::secondRules:
      rulesPageRefresh(w.secondRules);
      break;
    case Page::replies:
      repliesPageRefresh();
      break;
  }
  adw_window_title_set_subtitle(w.title, nameOf(page).title);
  gtk_widget_set_visible(w.back, page != Page::main);
  GtkWidget* shown = gtk_stack_get_child_by_name(w.stack, nameOf(page).id);
  // A stack shows only a visible child, so the page is made visible before it becomes the visible
  // child.
  gtk_widget_set_visible(shown, TRUE);
  gtk_stack_set_visible_child(w.stack, shown);
  hideOtherPages(nullptr, nullptr, nullptr);  // at once when nothing slides
}

void showMessage(const std::string& text) {
  // A toast's title is markup; paths and error texts are not.
  gchar* escaped = g_markup_escape_text(text.c_str(), -1);
  adw_toast_overlay_add_toast(w.toasts, adw_toast_new(escaped));
  g_free(escaped);
}
