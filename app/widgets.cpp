/*
 * Small builders that the app's pages assemble. textRow is the base row and switchRow adds a
 * switch to it. pushButton wires a click, and buttonBar sets one or two pill buttons side by side.
 * pageWithButtons stacks stretching content over a bar, and pageWithColumns puts two columns
 * there, scrolling, with the bar widened to match them.
 */
#include "app/widgets.h"

#include <initializer_list>

#include "app/columns.h"

void setAccessibleName(GtkWidget* widget, const char* name) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget),
                                 GTK_ACCESSIBLE_PROPERTY_LABEL, name, -1);
}

GtkWidget* textRow(const char* title) {
  GtkWidget* row = adw_action_row_new();
  // Markup off, so a title holding "&" or "<" shows as typed instead of breaking the row.
  adw_preferences_row_set_use_markup(ADW_PREFERENCES_ROW(row), FALSE);
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title);
  return row;
}

void setRowTitle(GtkWidget* row, const char* title) {
  adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), title);
}

GtkWidget* switchRow(const char* title, GtkWidget** toggle) {
  // The caller gets the switch through `toggle` to read and set its state later.
  GtkWidget* row = textRow(title);
  *toggle = gtk_switch_new();
  gtk_widget_set_valign(*toggle, GTK_ALIGN_CENTER);
  adw_action_row_add_suffix(ADW_ACTION_ROW(row), *toggle);
  // A tap anywhere on the row flips the switch, not only on the switch itself.
  adw_action_row_set_activatable_widget(ADW_ACTION_ROW(row), *toggle);
  return row;
}

GtkWidget* pushButton(const char* label, GCallback clicked, gpointer data) {
  GtkWidget* button = gtk_button_new_with_label(label);
  // Swapped: the handler gets `data` as its first argument, so a handler taking no arguments, as
  // the pages pass with nullptr, fits.
  g_signal_connect_swapped(button, "clicked", clicked, data);
  return button;
}

GtkWidget* buttonBar(GtkWidget* first, GtkWidget* second) {
  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  // Equal widths for both buttons, whatever their labels.
  gtk_box_set_homogeneous(GTK_BOX(bar), TRUE);
  for (GtkWidget* button : {first, second}) {
    // A null button is skipped, so a bar may hold a single button.
    if (button == nullptr) continue;
    gtk_widget_add_css_class(button, "pill");
    gtk_box_append(GTK_BOX(bar), button);
  }
  GtkWidget* clamp = adw_clamp_new();
  adw_clamp_set_maximum_size(ADW_CLAMP(clamp), 600);
  adw_clamp_set_child(ADW_CLAMP(clamp), bar);
  gtk_widget_set_margin_start(clamp, 12);
  gtk_widget_set_margin_end(clamp, 12);
  gtk_widget_set_margin_top(clamp, 6);
  gtk_widget_set_margin_bottom(clamp, 12);
  return clamp;
}

GtkWidget* pageWithButtons(GtkWidget* preferences, GtkWidget* bar) {
  GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // The content takes all spare height, keeping the bar at the bottom.
  gtk_widget_set_vexpand(preferences, TRUE);
  gtk_box_append(GTK_BOX(page), preferences);
  gtk_box_append(GTK_BOX(page), bar);
  return page;
}

GtkWidget* groupColumn() {
  return gtk_box_new(GTK_ORIENTATION_VERTICAL, kColumnsGap);
}

GtkWidget* pageWithColumns(GtkWidget* first, GtkWidget* second,
                           GtkWidget* bar) {
  GtkWidget* columns = columnsNew(first, second);
  gtk_widget_set_margin_start(columns, 12);
  gtk_widget_set_margin_end(columns, 12);
  gtk_widget_set_margin_top(columns, 24);
  gtk_widget_set_margin_bottom(columns, 24);
  // Never wider than the window: a narrow one stacks the columns instead.
  GtkWidget* scrolled = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled),
                                 GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), columns);
  // The bar as wide as the columns above it, at every width.
  adw_clamp_set_maximum_size(ADW_CLAMP(bar), kColumnsWidthMax);
  // With the threshold equal to the maximum, the bar follows the available width up to
  // kColumnsWidthMax without gradual tightening.
  adw_clamp_set_tightening_threshold(ADW_CLAMP(bar), kColumnsWidthMax);
  return pageWithButtons(scrolled, bar);
}
