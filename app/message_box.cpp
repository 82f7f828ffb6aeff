/*
 * A vertical box holding a framed text view and a count label, tied to one reply text field. The
 * link is a MessageBox kept on the widget under "box" and deleted with it. limitInsert checks each
 * insert before it happens, counting UTF-16 units against kMessageTextUnits. After each change,
 * copyToField cuts the text into the field with cutMessageText, updates the count and calls
 * `changed`. messageBoxReload writes the field into the buffer with the change handler blocked, so
 * a reload reaches neither the field nor `changed`.
 */
#include "app/message_box.h"

#include <string>

#include "app/widgets.h"
#include "engine/setting_limits.h"
#include "engine/text.h"
#include "platform/common/utf8.h"

namespace {

struct MessageBox {
  // Points into the caller's array, which must outlive the widget.
  char16_t (*field)[kReplyTextCapacity];
  void (*changed)();
  GtkTextView* view;
  GtkLabel* count;
  gulong insertHandler;
  gulong changedHandler;
};

MessageBox* boxOf(GtkWidget* widget) {
  return static_cast<MessageBox*>(g_object_get_data(G_OBJECT(widget), "box"));
}

// Code points from U+10000 up take a surrogate pair in UTF-16.
size_t unitsOf(gunichar c) { return c >= 0x10000 ? 2 : 1; }

size_t unitsIn(GtkTextBuffer* buffer) {
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  size_t units = 0;
  for (; !gtk_text_iter_equal(&start, &end); gtk_text_iter_forward_char(&start))
    units += unitsOf(gtk_text_iter_get_char(&start));
  return units;
}

void showCount(MessageBox* box) {
  char text[32];
  // The count is the field's length after cutting, not the buffer's.
  g_snprintf(text, sizeof text, "%zu/%zu",
             textLength(*box->field, kReplyTextCapacity), kMessageTextUnits);
  gtk_label_set_text(box->count, text);
}

// Typing or pasting past the limit keeps what fits of the new text and all
// of the old, whole characters only.
void limitInsert(GtkTextBuffer* buffer, GtkTextIter* at, const char* text,
                 int length, MessageBox* box) {
  const size_t used = unitsIn(buffer);
  // Room is zero once the buffer holds the limit or more.
  const size_t room = used < kMessageTextUnits ? kMessageTextUnits - used : 0;
  const char* end = text + length;
  const char* fit = text;
  size_t units = 0;
  while (fit < end) {
    const size_t next = unitsOf(g_utf8_get_char(fit));
    // Example: with room 1 and text starting with a character above U+FFFF (2 units), nothing
    // fits, and the bell rings below.
    if (units + next > room) break;
    units += next;
    fit = g_utf8_next_char(fit);
  }
  // All of it fits: the default handler inserts it unchanged.
  if (fit == end) return;
  // Stops the default handler from inserting the whole text.
  g_signal_stop_emission_by_name(buffer, "insert-text");
  if (fit == text) {
    gtk_widget_error_bell(GTK_WIDGET(box->view));
    return;
  }
  // Blocked so the shortened insert does not run this check again.
  g_signal_handler_block(buffer, box->insertHandler);
  gtk_text_buffer_insert(buffer, at, text, static_cast<int>(fit - text));
  g_signal_handler_unblock(buffer, box->insertHandler);
}

void copyToField(GtkTextBuffer* buffer, MessageBox* box) {
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  cutMessageText(*box->field, utf16FromUtf8(text).c_str());
  g_free(text);
  showCount(box);
  box->changed();
}

}  // namespace

GtkWidget* messageBoxNew(char16_t (&field)[kReplyTextCapacity],
                         void (*changed)()) {
  auto* box = new MessageBox{&field, changed, nullptr, nullptr, 0, 0};
  box->view = GTK_TEXT_VIEW(gtk_text_view_new());
  gtk_text_view_set_wrap_mode(box->view, GTK_WRAP_WORD_CHAR);
  gtk_text_view_set_accepts_tab(box->view, FALSE);
  gtk_text_view_set_left_margin(box->view, 10);
  gtk_text_view_set_right_margin(box->view, 10);
  gtk_text_view_set_top_margin(box->view, 10);
  gtk_text_view_set_bottom_margin(box->view, 10);
  gtk_widget_set_size_request(GTK_WIDGET(box->view), -1, 110);
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_frame_set_child(GTK_FRAME(frame), GTK_WIDGET(box->view));

  box->count = GTK_LABEL(gtk_label_new(nullptr));
  gtk_widget_set_halign(GTK_WIDGET(box->count), GTK_ALIGN_END);
  gtk_widget_add_css_class(GTK_WIDGET(box->count), "dim-label");
  gtk_widget_add_css_class(GTK_WIDGET(box->count), "caption");

  GtkWidget* widget = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_box_append(GTK_BOX(widget), frame);
  gtk_box_append(GTK_BOX(widget), GTK_WIDGET(box->count));
  // The destroy notify deletes the MessageBox when the widget is finalized.
  g_object_set_data_full(G_OBJECT(widget), "box", box, [](gpointer data) {
    delete static_cast<MessageBox*>(data);
  });

  GtkTextBuffer* buffer = gtk_text_view_get_buffer(box->view);
  box->insertHandler = g_signal_connect(buffer, "insert-text",
                                        G_CALLBACK(limitInsert), box);
  box->changedHandler = g_signal_connect(buffer, "changed",
                                         G_CALLBACK(copyToField), box);
  // The insert-text handler is already connected, so a field longer than the limit shows cut here
  // too.
  messageBoxReload(widget);
  return widget;
}

void messageBoxReload(GtkWidget* widget) {
  MessageBox* box = boxOf(widget);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(box->view);
  g_signal_handler_block(buffer, box->changedHandler);
  gtk_text_buffer_set_text(buffer, utf8FromUtf16(*box->field).c_str(), -1);
  g_signal_handler_unblock(buffer, box->changedHandler);
  showCount(box);
}

void messageBoxSetName(GtkWidget* widget, const char* name) {
  setAccessibleName(GTK_WIDGET(boxOf(widget)->view), name);
}
