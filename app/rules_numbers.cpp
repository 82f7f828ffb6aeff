#include "app/rules_numbers.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "app/number_row.h"
#include "app/rules_search.h"
#include "engine/rule_wording.h"
#include "engine/tick_rules.h"
#include "platform/common/utf8.h"

namespace {

constexpr char kListKey[] = "vantorel-number-list";
constexpr char kRowKey[] = "vantorel-number-row";

struct NumberList {
  ReplyKind kind;
  void (*ticked)(void*);
  void* data;
  GListStore* rows;   // owned by the filter model
  GtkFilter* filter;  // owned by the filter model
  std::u16string query;
  // The check buttons that show a row now: the view binds only the rows on
  // and near the screen (a few hundred at most), and a change of ticks
  // reaches just these.
  std::unordered_set<GtkCheckButton*> bound;
  // Set while the list sets boxes itself, so that only the user's taps
  // change a tick.
  bool updating = false;
};

NumberList* listOf(GtkWidget* list) {
  return static_cast<NumberList*>(g_object_get_data(G_OBJECT(list), kListKey));
}

int32_t numberRows() {
  return numberTable.count < kMaxNumberRows ? numberTable.count
                                            : kMaxNumberRows;
}

int32_t rowOfButton(GtkCheckButton* button) {
  return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kRowKey));
}

void showTick(NumberList& list, GtkCheckButton* button) {
  const int32_t row = rowOfButton(button);
  if (row < 1 || row > numberRows()) return;
  const bool inUse = listsInUse(list.kind);
  list.updating = true;
  gtk_check_button_set_active(
      button, inUse && tickOf(numberTable.rows[row], list.kind) != 0);
  gtk_widget_set_sensitive(GTK_WIDGET(button), inUse);
  list.updating = false;
}

void onToggled(GtkCheckButton* button, gpointer data) {
  auto* list = static_cast<NumberList*>(data);
  const int32_t row = rowOfButton(button);
  if (list->updating || row < 1 || row > numberRows()) return;
  tickOf(numberTable.rows[row], list->kind) =
      gtk_check_button_get_active(button) ? 1 : 0;
  list->ticked(list->data);
}

GtkWidget* rowLabel(const char* cssClass) {
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  if (cssClass != nullptr) gtk_widget_add_css_class(label, cssClass);
  return label;
}

// A check button whose child holds the name above the number: two short
// lines fit a narrow screen where one long line would not.
void setUpRow(GtkSignalListItemFactory*, GtkListItem* item, gpointer data) {
  GtkWidget* button = gtk_check_button_new();
  GtkWidget* lines = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
  gtk_box_append(GTK_BOX(lines), rowLabel(nullptr));
  gtk_box_append(GTK_BOX(lines), rowLabel("dim-label"));
  gtk_widget_set_hexpand(lines, TRUE);
  gtk_check_button_set_child(GTK_CHECK_BUTTON(button), lines);
  g_signal_connect(button, "toggled", G_CALLBACK(onToggled), data);
  gtk_list_item_set_activatable(item, FALSE);
  gtk_list_item_set_child(item, button);
}

// The row's name, number and tick on a button that shows it.
void showRow(NumberList& list, GtkCheckButton* button) {
  const int32_t row = rowOfButton(button);
  if (row < 1 || row > numberRows()) return;
  const NumberEntry& entry = numberTable.rows[row];
  char16_t name[kDisplayNameUnits];
  displayName(entry, name);
  const std::string nameText = utf8FromUtf16(name);
  const std::string number = utf8FromUtf16(entry.number);
  GtkWidget* lines = gtk_check_button_get_child(button);
  GtkWidget* nameLabel = gtk_widget_get_first_child(lines);
  gtk_label_set_text(GTK_LABEL(nameLabel), nameText.c_str());
  gtk_label_set_text(GTK_LABEL(gtk_widget_get_next_sibling(nameLabel)),
                     number.c_str());
  const std::string accessible = nameText + ", " + number;
  gtk_accessible_update_property(GTK_ACCESSIBLE(button),
                                 GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 accessible.c_str(), -1);
  showTick(list, button);
}

void bindRow(GtkSignalListItemFactory*, GtkListItem* item, gpointer data) {
  auto* list = static_cast<NumberList*>(data);
  auto* button = GTK_CHECK_BUTTON(gtk_list_item_get_child(item));
  const int32_t row =
      numberRowIndex(VANTOREL_NUMBER_ROW(gtk_list_item_get_item(item)));
  g_object_set_data(G_OBJECT(button), kRowKey, GINT_TO_POINTER(row));
  list->bound.insert(button);
  showRow(*list, button);
}

void unbindRow(GtkSignalListItemFactory*, GtkListItem* item, gpointer data) {
  auto* list = static_cast<NumberList*>(data);
  auto* button = GTK_CHECK_BUTTON(gtk_list_item_get_child(item));
  list->bound.erase(button);
  g_object_set_data(G_OBJECT(button), kRowKey, nullptr);
}

gboolean keepsRow(gpointer item, gpointer data) {
  const int32_t row = numberRowIndex(VANTOREL_NUMBER_ROW(item));
  const auto* list = static_cast<const NumberList*>(data);
  return row >= 1 && row <= numberRows() &&
         rowMatchesSearch(numberTable.rows[row], list->query);
}

void freeList(gpointer data) { delete static_cast<NumberList*>(data); }

}  // namespace

GtkWidget* numberListNew(ReplyKind kind, void (*ticked)(void* data),
                         void* data) {
  auto* list = new NumberList{kind, ticked, data, nullptr, nullptr, {}, {}};
  list->rows = g_list_store_new(VANTOREL_TYPE_NUMBER_ROW);
  list->filter = GTK_FILTER(gtk_custom_filter_new(keepsRow, list, nullptr));
  GtkFilterListModel* shown =
      gtk_filter_list_model_new(G_LIST_MODEL(list->rows), list->filter);
  GtkListItemFactory* factory = gtk_signal_list_item_factory_new();
  g_signal_connect(factory, "setup", G_CALLBACK(setUpRow), list);
  g_signal_connect(factory, "bind", G_CALLBACK(bindRow), list);
  g_signal_connect(factory, "unbind", G_CALLBACK(unbindRow), list);
  GtkWidget* view = gtk_list_view_new(
      GTK_SELECTION_MODEL(gtk_no_selection_new(G_LIST_MODEL(shown))), factory);
  gtk_widget_add_css_class(view, "rich-list");

  GtkWidget* scroller = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller),
                                 GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), view);
  gtk_widget_set_vexpand(scroller, TRUE);
  g_object_set_data_full(G_OBJECT(scroller), kListKey, list, freeList);
  numberListReload(scroller);
  return scroller;
}

// The items are the row numbers 1..count, so only a change of the count
// changes the model; the rows shown take their texts anew. Replacing
// every item would make the view build its rows again for nothing.
void numberListReload(GtkWidget* list) {
  NumberList* state = listOf(list);
  const guint had = g_list_model_get_n_items(G_LIST_MODEL(state->rows));
  const guint rows = static_cast<guint>(numberRows());
  if (rows < had) {
    g_list_store_splice(state->rows, rows, had - rows, nullptr, 0);
  } else if (rows > had) {
    std::vector<gpointer> items;
    for (guint row = had + 1; row <= rows; ++row)
      items.push_back(numberRowNew(static_cast<int32_t>(row)));
    g_list_store_splice(state->rows, had, 0, items.data(),
                        static_cast<guint>(items.size()));
    for (gpointer item : items) g_object_unref(item);
  }
  for (GtkCheckButton* button : state->bound) showRow(*state, button);
  // The kept rows' texts changed under the search too.
  if (!state->query.empty())
    gtk_filter_changed(state->filter, GTK_FILTER_CHANGE_DIFFERENT);
}

void numberListShowTicks(GtkWidget* list) {
  NumberList* state = listOf(list);
  for (GtkCheckButton* button : state->bound) showTick(*state, button);
}

void numberListSearch(GtkWidget* list, const char* text) {
  NumberList* state = listOf(list);
  const std::u16string query = searchQuery(utf16FromUtf8(text));
  if (query == state->query) return;
  state->query = query;
  gtk_filter_changed(state->filter, GTK_FILTER_CHANGE_DIFFERENT);
}
