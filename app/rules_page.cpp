#include "app/rules_page.h"

#include <adwaita.h>

#include <string>
#include <vector>

#include "app/rules_numbers.h"
#include "app/settings_access.h"
#include "engine/rule_wording.h"
#include "engine/setting_changes.h"
#include "engine/settings.h"
#include "engine/tick_rules.h"
#include "platform/common/utf8.h"

namespace {

constexpr char kPageKey[] = "vantorel-rules-page";
constexpr char kCategoryKey[] = "vantorel-category-row";
constexpr size_t kCaptionUnits = 64;
// A finger's width: the check buttons' own height is a mouse's.
constexpr int kTouchHeight = 40;
// The categories are few, but a long list of them must not push the numbers
// off a phone's screen: past three and a half rows (of about 45 pixels) they
// scroll on their own, the half row showing that there is more.
constexpr int kMostCategoryHeight = 158;
// As wide as the app's other pages at most.
constexpr int kWidestColumn = 600;

struct RulesPage {
  ReplyKind kind = ReplyKind::main;
  void (*left)(void*) = nullptr;
  void* data = nullptr;
  GtkWidget* title = nullptr;
  std::vector<GtkWidget*> modes;  // in offeredModes order
  GtkWidget* categoryScroller = nullptr;
  GtkWidget* categoryBox = nullptr;
  std::vector<GtkWidget*> categories;  // table row k at k - 1
  GtkWidget* search = nullptr;
  GtkWidget* numbers = nullptr;
  // Set while the page sets its controls itself, so that only the user's
  // taps change a mode or a tick.
  bool updating = false;
  // Shown and not yet left: leaving stores once and calls `left` once,
  // whichever of the ways out comes first.
  bool open = false;
};

RulesPage* pageOf(GtkWidget* page) {
  return static_cast<RulesPage*>(g_object_get_data(G_OBJECT(page), kPageKey));
}

int32_t& modeField(ReplyKind kind) {
  return kind == ReplyKind::main ? replySettings.mainMode
                                 : replySettings.secondMode;
}

int32_t categoryRows() {
  return categoryTable.count < kMaxCategoryRows ? categoryTable.count
                                                : kMaxCategoryRows;
}

void setLabel(GtkWidget* label, const char16_t* text) {
  gtk_label_set_text(GTK_LABEL(label), utf8FromUtf16(text).c_str());
}

void showCaptions(RulesPage& p) {
  const OfferedModes& offered = offeredModes(p.kind);
  for (size_t i = 0; i < offered.count; ++i) {
    char16_t caption[kCaptionUnits];
    modeCaption(p.kind, offered.modes[i], caption, kCaptionUnits);
    gtk_check_button_set_label(GTK_CHECK_BUTTON(p.modes[i]),
                               utf8FromUtf16(caption).c_str());
  }
}

void showCategoryTicks(RulesPage& p) {
  const bool inUse = listsInUse(p.kind);
  p.updating = true;
  for (size_t k = 0; k < p.categories.size(); ++k) {
    const int32_t flag = tickOf(categoryTable.rows[k + 1], p.kind);
    gtk_check_button_set_active(GTK_CHECK_BUTTON(p.categories[k]),
                                inUse && flag != 0);
    gtk_widget_set_sensitive(p.categories[k], inUse);
  }
  p.updating = false;
}

void showTicks(RulesPage& p) {
  showCategoryTicks(p);
  numberListShowTicks(p.numbers);
  showCaptions(p);
}

void modeToggled(GtkCheckButton* button, gpointer data) {
  auto* p = static_cast<RulesPage*>(data);
  if (p->updating || !gtk_check_button_get_active(button)) return;
  const OfferedModes& offered = offeredModes(p->kind);
  for (size_t i = 0; i < offered.count; ++i)
    if (p->modes[i] == GTK_WIDGET(button))
      modeField(p->kind) = offered.modes[i];
  showTicks(*p);
}

void numberTicked(void* data) { showCaptions(*static_cast<RulesPage*>(data)); }

void categoryToggled(GtkCheckButton* button, gpointer data) {
  auto* p = static_cast<RulesPage*>(data);
  const int32_t row =
      GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kCategoryKey));
  if (p->updating || row < 1 || row > categoryRows()) return;
  tickOf(categoryTable.rows[row], p->kind) =
      gtk_check_button_get_active(button) ? 1 : 0;
  deriveNumberTicks(p->kind);
  numberListShowTicks(p->numbers);
  showCaptions(*p);
}

// A check button whose text is cut at the screen's edge rather than
// widening the page; its accessible name stays the whole name.
GtkWidget* categoryButton(RulesPage& p, int32_t row) {
  const std::string name = utf8FromUtf16(categoryTable.rows[row].name);
  GtkWidget* label = gtk_label_new(name.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  GtkWidget* button = gtk_check_button_new();
  gtk_widget_set_size_request(button, -1, kTouchHeight);
  gtk_check_button_set_child(GTK_CHECK_BUTTON(button), label);
  gtk_accessible_update_property(
      GTK_ACCESSIBLE(button), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
  g_object_set_data(G_OBJECT(button), kCategoryKey, GINT_TO_POINTER(row));
  g_signal_connect(button, "toggled", G_CALLBACK(categoryToggled), &p);
  return button;
}

void fillCategories(RulesPage& p) {
  while (GtkWidget* child = gtk_widget_get_first_child(p.categoryBox))
    gtk_list_box_remove(GTK_LIST_BOX(p.categoryBox), child);
  p.categories.clear();
  for (int32_t row = 1; row <= categoryRows(); ++row) {
    GtkWidget* button = categoryButton(p, row);
    gtk_list_box_append(GTK_LIST_BOX(p.categoryBox), button);
    p.categories.push_back(button);
  }
  gtk_widget_set_visible(p.categoryScroller, !p.categories.empty());
}

void showModes(RulesPage& p) {
  const OfferedModes& offered = offeredModes(p.kind);
  p.updating = true;
  // A stored mode that no button offers leaves every button clear.
  for (size_t i = 0; i < offered.count; ++i)
    gtk_check_button_set_active(GTK_CHECK_BUTTON(p.modes[i]),
                                modeField(p.kind) == offered.modes[i]);
  p.updating = false;
}

void leave(RulesPage& p) {
  storeNumberRules(p.kind);
  if (!p.open) return;
  p.open = false;
  if (p.left != nullptr) p.left(p.data);
}

void saveClicked(GtkButton*, gpointer data) {
  leave(*static_cast<RulesPage*>(data));
}

void searchChanged(GtkSearchEntry* entry, gpointer data) {
  auto* p = static_cast<RulesPage*>(data);
  numberListSearch(p->numbers, gtk_editable_get_text(GTK_EDITABLE(entry)));
}

// Escape in the search clears it first, and leaves the page when it is
// already empty, as Escape does elsewhere on the page.
void searchStopped(GtkSearchEntry* entry, gpointer data) {
  if (gtk_editable_get_text(GTK_EDITABLE(entry))[0] != 0)
    gtk_editable_set_text(GTK_EDITABLE(entry), "");
  else
    leave(*static_cast<RulesPage*>(data));
}

gboolean escapePressed(GtkWidget* page, GVariant*, gpointer) {
  rulesPageLeave(page);
  return TRUE;
}

void mapped(GtkWidget* page, gpointer) { pageOf(page)->open = true; }

// A way out that passed the page by (a swipe back, the window hidden) still
// keeps the user's ticks.
void unmapped(GtkWidget* page, gpointer) {
  RulesPage* p = pageOf(page);
  if (!p->open) return;
  p->open = false;
  storeNumberRules(p->kind);
}

GtkWidget* headerRow(RulesPage& p) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  p.title = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(p.title), 0);
  gtk_label_set_wrap(GTK_LABEL(p.title), TRUE);
  gtk_widget_set_hexpand(p.title, TRUE);
  gtk_widget_add_css_class(p.title, "heading");
  GtkWidget* save = gtk_button_new_with_label("Save and back");
  gtk_widget_add_css_class(save, "suggested-action");
  gtk_widget_set_valign(save, GTK_ALIGN_CENTER);
  g_signal_connect(save, "clicked", G_CALLBACK(saveClicked), &p);
  gtk_box_append(GTK_BOX(row), p.title);
  gtk_box_append(GTK_BOX(row), save);
  return row;
}

GtkWidget* modeButtons(RulesPage& p) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  const OfferedModes& offered = offeredModes(p.kind);
  for (size_t i = 0; i < offered.count; ++i) {
    GtkWidget* button = gtk_check_button_new();
    gtk_widget_set_size_request(button, -1, kTouchHeight);
    if (i > 0)
      gtk_check_button_set_group(GTK_CHECK_BUTTON(button),
                                 GTK_CHECK_BUTTON(p.modes[0]));
    g_signal_connect(button, "toggled", G_CALLBACK(modeToggled), &p);
    gtk_box_append(GTK_BOX(box), button);
    p.modes.push_back(button);
  }
  return box;
}

GtkWidget* categoryList(RulesPage& p) {
  p.categoryBox = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(p.categoryBox),
                                  GTK_SELECTION_NONE);
  gtk_widget_add_css_class(p.categoryBox, "boxed-list");
  p.categoryScroller = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(p.categoryScroller),
                                 GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_height(
      GTK_SCROLLED_WINDOW(p.categoryScroller), TRUE);
  gtk_scrolled_window_set_max_content_height(
      GTK_SCROLLED_WINDOW(p.categoryScroller), kMostCategoryHeight);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(p.categoryScroller),
                                p.categoryBox);
  return p.categoryScroller;
}

GtkWidget* searchEntry(RulesPage& p) {
  p.search = gtk_search_entry_new();
  g_object_set(p.search, "placeholder-text", "Search numbers", nullptr);
  gtk_accessible_update_property(GTK_ACCESSIBLE(p.search),
                                 GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 "Search numbers", -1);
  g_signal_connect(p.search, "search-changed", G_CALLBACK(searchChanged), &p);
  g_signal_connect(p.search, "stop-search", G_CALLBACK(searchStopped), &p);
  return p.search;
}

void freePage(gpointer data) { delete static_cast<RulesPage*>(data); }

}  // namespace

GtkWidget* rulesPageNew(ReplyKind kind, void (*left)(void* data), void* data) {
  auto* p = new RulesPage;
  p->kind = kind;
  p->left = left;
  p->data = data;
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  for (auto* set : {gtk_widget_set_margin_top, gtk_widget_set_margin_bottom,
                    gtk_widget_set_margin_start, gtk_widget_set_margin_end})
    set(column, 12);
  p->numbers = numberListNew(kind, numberTicked, p);
  gtk_widget_add_css_class(p->numbers, "card");
  gtk_box_append(GTK_BOX(column), headerRow(*p));
  gtk_box_append(GTK_BOX(column), modeButtons(*p));
  gtk_box_append(GTK_BOX(column), categoryList(*p));
  gtk_box_append(GTK_BOX(column), searchEntry(*p));
  gtk_box_append(GTK_BOX(column), p->numbers);
  // On a wide window the rows keep a readable width, the button near them.
  GtkWidget* page = adw_clamp_new();
  adw_clamp_set_maximum_size(ADW_CLAMP(page), kWidestColumn);
  adw_clamp_set_child(ADW_CLAMP(page), column);
  g_object_set_data_full(G_OBJECT(page), kPageKey, p, freePage);

  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(
          gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType(0)),
          gtk_callback_action_new(escapePressed, nullptr, nullptr)));
  gtk_widget_add_controller(page, keys);
  g_signal_connect(page, "map", G_CALLBACK(mapped), nullptr);
  g_signal_connect(page, "unmap", G_CALLBACK(unmapped), nullptr);
  rulesPageRefresh(page);
  return page;
}

void rulesPageRefresh(GtkWidget* page) {
  RulesPage& p = *pageOf(page);
  setLabel(p.title, rulesTitle(p.kind));
  showModes(p);
  fillCategories(p);
  // The entry reports its change only after a pause: the list is told now.
  gtk_editable_set_text(GTK_EDITABLE(p.search), "");
  numberListSearch(p.numbers, "");
  numberListReload(p.numbers);
  showTicks(p);
  if (gtk_widget_get_mapped(page)) p.open = true;
}

void rulesPageLeave(GtkWidget* page) { leave(*pageOf(page)); }
