// The reply text box keeps the handset box's limit however the text comes:
// typed at the end, pasted into the middle, or ending in a character of two
// UTF-16 units.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>

#include "app/message_box.h"
#include "engine/setting_limits.h"
#include "platform/common/utf8.h"

namespace {

// Counts the calls of the change callback given to messageBoxNew.
int changes = 0;
void counted() { ++changes; }

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // gtk_init_check returns false without a display to open.
    ASSERT_TRUE(gtk_init_check());
    field_[0] = 0;
    changes = 0;
    // g_object_ref_sink takes over the floating reference, so the one unref in TearDown frees the
    // box.
    box_ = g_object_ref_sink(messageBoxNew(field_, counted));
    buffer_ = gtk_text_view_get_buffer(GTK_TEXT_VIEW(textView(box_)));
  }
  void TearDown() override { g_object_unref(box_); }

  // Depth-first search of the widget tree for the first text view; null when there is none.
  static GtkWidget* textView(GtkWidget* root) {
    if (GTK_IS_TEXT_VIEW(root)) return root;
    for (GtkWidget* w = gtk_widget_get_first_child(root); w != nullptr;
         w = gtk_widget_get_next_sibling(w))
      if (GtkWidget* found = textView(w)) return found;
    return nullptr;
  }

  // As a keyboard or a paste puts it in: at the cursor, one insertion.
  void insertAt(int offset, const std::string& text) {
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer_, &at, offset);
    // An interactive insertion into an editable spot goes through the same handlers as typing
    // does.
    gtk_text_buffer_insert_interactive(buffer_, &at, text.c_str(), -1, TRUE);
  }
  std::string shown() {
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer_, &start, &end);
    gchar* text = gtk_text_buffer_get_text(buffer_, &start, &end, FALSE);
    std::string result = text;
    g_free(text);
    return result;
  }
  std::string stored() { return utf8FromUtf16(field_); }

  char16_t field_[kReplyTextCapacity];
  GtkWidget* box_ = nullptr;
  GtkTextBuffer* buffer_ = nullptr;
};

TEST_F(MessageBoxTest, TypingStopsAtTheLimitAndEveryChangeReachesTheField) {
  const std::string full(kMessageTextUnits - 1, 'a');
  insertAt(0, full);
  // With kMessageTextUnits - 1 units already in, only "b" fits and "cd" is dropped.
  insertAt(static_cast<int>(full.size()), "bcd");
  EXPECT_EQ(full + "b", shown());
  EXPECT_EQ(full + "b", stored());
  // One change for each insertion that altered the text.
  EXPECT_EQ(2, changes);
  insertAt(0, "z");
  EXPECT_EQ(full + "b", stored()) << "a full box takes nothing more";
}

TEST_F(MessageBoxTest, APasteIntoTheMiddleKeepsTheOldTextWhole) {
  const std::string before(70, 'a'), after(70, 'c');
  insertAt(0, before + after);
  // The 140 units already in leave room for 9, so the first 9 of the 20 go in at the cursor and
  // the old text stays whole.
  insertAt(70, std::string(20, 'b'));
  EXPECT_EQ(before + std::string(9, 'b') + after, stored());
  EXPECT_EQ(stored(), shown());
}

TEST_F(MessageBoxTest, ACharacterOfTwoUnitsIsNeverSplit) {
  const std::string full(kMessageTextUnits - 1, 'a');
  insertAt(0, full);
  // U+1F600 needs two UTF-16 units but only one is left, so none of it goes in.
  insertAt(static_cast<int>(full.size()), "\xF0\x9F\x98\x80");  // U+1F600
  EXPECT_EQ(full, stored());
  // é takes one unit and fills the box; the emoji after it is dropped whole.
  insertAt(0, "\xC3\xA9\xF0\x9F\x98\x80");  // é fits, the emoji not
  EXPECT_EQ("\xC3\xA9" + full, stored());
}

TEST_F(MessageBoxTest, ReloadShowsTheFieldWithoutCountingAsAChange) {
  const std::u16string text = u"Back at 5 <ok> & bye";
  // Copies the text with its terminating zero.
  std::copy(text.begin(), text.end() + 1, field_);
  messageBoxReload(box_);
  EXPECT_EQ(utf8FromUtf16(text), shown());
  // Reloading never calls the change callback.
  EXPECT_EQ(0, changes);
}

}  // namespace
