// Stand-in for the number rules page until the real one is merged.
#include "app/rules_page.h"

#include "engine/rule_wording.h"
#include "platform/common/utf8.h"
#include "store/number_rules_save.h"

namespace {

struct Stand {
  ReplyKind kind;
  void (*left)(void*);
  void* data;
};

}  // namespace

GtkWidget* rulesPageNew(ReplyKind kind, void (*left)(void* data), void* data) {
  GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  g_object_set_data_full(G_OBJECT(page), "stand", new Stand{kind, left, data},
                         [](gpointer p) { delete static_cast<Stand*>(p); });
  gtk_box_append(GTK_BOX(page), gtk_label_new(nullptr));
  GtkWidget* button = gtk_button_new_with_label("Save and back");
  g_signal_connect_swapped(button, "clicked", G_CALLBACK(rulesPageLeave), page);
  gtk_box_append(GTK_BOX(page), button);
  return page;
}

void rulesPageRefresh(GtkWidget* page) {
  auto* stand = static_cast<Stand*>(g_object_get_data(G_OBJECT(page), "stand"));
  gtk_label_set_text(GTK_LABEL(gtk_widget_get_first_child(page)),
                     utf8FromUtf16(rulesTitle(stand->kind)).c_str());
}

void rulesPageLeave(GtkWidget* page) {
  auto* stand = static_cast<Stand*>(g_object_get_data(G_OBJECT(page), "stand"));
  saveNumberRules(stand->kind);
  stand->left(stand->data);
}
