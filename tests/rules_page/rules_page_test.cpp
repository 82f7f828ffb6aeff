// The number rules page in a real window: what its rows show after a tap on
// a category, a mode or a search, and what leaving it stores.
#include "app/rules_page.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/text.h"
#include "tests/linux/config_home.h"
#include "tests/shared/contact_rows.h"

namespace {

// What a number row of the list shows.
struct ShownRow {
  std::string name;
  std::string number;
  bool ticked;
  bool sensitive;
  // Field-by-field equality lets EXPECT_EQ compare whole lists of rows.
  bool operator==(const ShownRow& o) const {
    return name == o.name && number == o.number && ticked == o.ticked &&
           sensitive == o.sensitive;
  }
};

// gtest calls this to print a row in a failure message; only a ticked row or an insensitive row
// adds a word.
void PrintTo(const ShownRow& r, std::ostream* out) {
  *out << "{" << r.name << ", " << r.number << (r.ticked ? ", ticked" : "")
       << (r.sensitive ? "" : ", insensitive") << "}";
}

const char* labelText(GtkWidget* label) {
  return gtk_label_get_text(GTK_LABEL(label));
}

// The widget after `w` in a walk of the whole tree, depth first.
GtkWidget* next(GtkWidget* w) {
  // Takes the first child if there is one, else the next sibling of w or of its nearest ancestor
  // that has one; returns null once the whole tree has been walked.
  if (GtkWidget* child = gtk_widget_get_first_child(w)) return child;
  for (; w != nullptr; w = gtk_widget_get_parent(w))
    if (GtkWidget* sibling = gtk_widget_get_next_sibling(w)) return sibling;
  return nullptr;
}

// Every mapped check button under `root`, in the order they stand.
void checkButtons(GtkWidget* root, std::vector<GtkCheckButton*>& out) {
  for (GtkWidget* w = gtk_widget_get_first_child(root); w != nullptr;
       w = gtk_widget_get_next_sibling(w)) {
    // An unmapped widget is skipped together with its children, so rows hidden by a search do not
    // count; a check button is not searched inside.
    if (!gtk_widget_get_mapped(w)) continue;
    if (GTK_IS_CHECK_BUTTON(w))
      out.push_back(GTK_CHECK_BUTTON(w));
    else
      checkButtons(w, out);
  }
}

class RulesPage : public ConfigHome {
 protected:
  // GTK is initialized once for all tests of the suite.
  static void SetUpTestSuite() { gtk_init(); }

  void SetUp() override {
    ConfigHome::SetUp();
    // Settings and tables are reset and contacts added before each test, so a test can edit them
    // before open reads them.
    resetReplySettings();
    resetTables();
    addContacts();
  }

  void TearDown() override {
    // The window is destroyed and pending events run before ConfigHome's own teardown.
    if (window_ != nullptr) gtk_window_destroy(GTK_WINDOW(window_));
    settle();
    ConfigHome::TearDown();
  }

  void open(ReplyKind kind) {
    // countLeft and &lefts_ are the callback that rulesPageNew is given, and they count how often
    // the page is left.
    page_ = rulesPageNew(kind, countLeft, &lefts_);
    window_ = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window_), 360, 720);
    gtk_window_set_child(GTK_WINDOW(window_), page_);
    gtk_window_present(GTK_WINDOW(window_));
    // Waits until the first number row is mapped before the test goes on.
    waitFor([this] { return !rows().empty(); });
  }

  // Runs the main loop until `done` holds, for two seconds at most.
  template <typename Done>
  void waitFor(Done done) {
    // Runs non-blocking iterations up to the deadline; on a timeout it returns quietly, and the
    // test's own checks then fail.
    const gint64 deadline = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < deadline)
      g_main_context_iteration(nullptr, FALSE);
    settle();
  }

  static void settle() {
    // Runs every event already queued without waiting for new ones.
    while (g_main_context_pending(nullptr))
      g_main_context_iteration(nullptr, FALSE);
  }

  std::vector<GtkCheckButton*> buttons() const {
    std::vector<GtkCheckButton*> all;
    checkButtons(page_, all);
    return all;
  }

  GtkCheckButton* button(const std::string& text) const {
    for (GtkCheckButton* b : buttons()) {
      const char* label = gtk_check_button_get_label(b);
      GtkWidget* child = gtk_check_button_get_child(b);
      // A number row shows its name above its number.
      if (GTK_IS_BOX(child)) child = gtk_widget_get_first_child(child);
      // A button matches on its own label or, for a number row, on its name label; the first match
      // is returned.
      if ((label != nullptr && text == label) ||
          (GTK_IS_LABEL(child) && text == labelText(child)))
        return b;
    }
    // The failure is non-fatal, so callers get null and tap simply returns.
    ADD_FAILURE() << "no check button " << text;
    return nullptr;
  }

  void tap(const std::string& text) {
    GtkCheckButton* b = button(text);
    if (b == nullptr) return;
    // Tapping an insensitive box would do nothing, so that counts as a failure of its own.
    ASSERT_TRUE(gtk_widget_get_sensitive(GTK_WIDGET(b))) << text;
    gtk_widget_activate(GTK_WIDGET(b));
    settle();
  }

  std::vector<ShownRow> rows() const {
    std::vector<ShownRow> shown;
    for (GtkCheckButton* b : buttons()) {
      GtkWidget* lines = gtk_check_button_get_child(b);
      // Only buttons whose child is a box are number rows; category and mode buttons carry plain
      // labels.
      if (!GTK_IS_BOX(lines)) continue;
      GtkWidget* name = gtk_widget_get_first_child(lines);
      shown.push_back({labelText(name),
                       labelText(gtk_widget_get_next_sibling(name)),
                       gtk_check_button_get_active(b) != 0,
                       gtk_widget_get_sensitive(GTK_WIDGET(b)) != 0});
    }
    return shown;
  }

  void search(const char* text) {
    GtkWidget* entry = page_;
    // Finds the first search entry in a depth-first walk from the page.
    while (entry != nullptr && !GTK_IS_SEARCH_ENTRY(entry))
      entry = next(entry);
    ASSERT_NE(entry, nullptr);
    gtk_editable_set_text(GTK_EDITABLE(entry), text);
    // The entry reports a change after a short pause, as typing goes on.
    const size_t before = rows().size();
    // If the search leaves the row count unchanged, this waits the full two seconds.
    waitFor([&] { return rows().size() != before; });
  }

  // Counts each call of the leave callback in the int it was given.
  static void countLeft(void* data) { ++*static_cast<int*>(data); }

  GtkWidget* window_ = nullptr;
  GtkWidget* page_ = nullptr;
  int lefts_ = 0;
};

TEST_F(RulesPage, CategoryTicksNumbersAndSearchKeepsTheTicks) {
  open(ReplyKind::main);
  tap("Only selected below");
  tap("Family");
  EXPECT_EQ(rows(), (std::vector<ShownRow>{{"Lee Ann", "+4930111", true, true},
                                           {"Lee Ann", "+4930222", true, true},
                                           {"Bob", "0172333", false, true},
                                           {"Cruz ", "0172444", false, true}}));
  // The mode's label counts the selected numbers.
  EXPECT_NE(button("Only 2 selected below"), nullptr);

  search("LEE");
  EXPECT_EQ(rows(),
            (std::vector<ShownRow>{{"Lee Ann", "+4930111", true, true},
                                   {"Lee Ann", "+4930222", true, true}}));
  search("0172");
  tap("Bob");  // his own box, ticked while the search shows him
  EXPECT_EQ(rows(), (std::vector<ShownRow>{{"Bob", "0172333", true, true},
                                           {"Cruz ", "0172444", false, true}}));
  // Clearing the search brings back all four rows with Bob's tick kept, so three are now selected.
  search("");
  EXPECT_EQ(rows().size(), 4u);
  EXPECT_NE(button("Only 3 selected below"), nullptr);
  EXPECT_EQ(numberTable.rows[3].selectedMain, 1);
  EXPECT_EQ(numberTable.rows[3].selectedSecond, 0);

  // A category event leaves exactly the numbers of the ticked categories.
  tap("TeamWork");
  // Ticking TeamWork ticks Bob.
  EXPECT_EQ(rows()[2], (ShownRow{"Bob", "0172333", true, true}));
  tap("Family");
  // Unticking Family unticks both of its numbers, which leaves only Bob.
  EXPECT_EQ(rows()[0].ticked, false);
  EXPECT_NE(button("Only 1 selected below"), nullptr);
}

TEST_F(RulesPage, AModeWithoutListsShowsThemUntickedAndKeepsTheTicks) {
  // Selections for the second reply are stored before opening, under a mode that uses them.
  numberTable.rows[1].selectedSecond = 1;
  categoryTable.rows[2].selectedSecond = 1;
  replySettings.secondMode = secondAllButSelected;
  open(ReplyKind::second);
  EXPECT_TRUE(rows()[0].ticked);
  EXPECT_TRUE(gtk_check_button_get_active(button("Family")));

  tap("Any domestic");
  // Any domestic shows every list unticked and insensitive, while the stored selections stay as
  // they were.
  for (const ShownRow& r : rows()) EXPECT_FALSE(r.ticked || r.sensitive);
  EXPECT_FALSE(gtk_check_button_get_active(button("Family")));
  EXPECT_FALSE(gtk_widget_get_sensitive(GTK_WIDGET(button("Family"))));
  EXPECT_NE(button("Only selected below"), nullptr);
  EXPECT_EQ(numberTable.rows[1].selectedSecond, 1);
  EXPECT_EQ(categoryTable.rows[2].selectedSecond, 1);

  tap("Only selected below");
  // Back in a mode with lists, the stored ticks show again.
  EXPECT_EQ(replySettings.secondMode, secondOnlySelected);
  EXPECT_EQ(rows()[0], (ShownRow{"Lee Ann", "+4930111", true, true}));
  EXPECT_NE(button("Only 1 selected"), nullptr);
}

TEST_F(RulesPage, RefreshShowsTheContactsAsTheyAreNow) {
  replySettings.mainMode = mainOnlySelected;
  open(ReplyKind::main);
  // The tables are changed under the open page, and only rulesPageRefresh makes the page show
  // them; a count of 3 drops the fourth number and a category count of 0 leaves no categories.
  copyText(numberTable.rows[1].lastName, u"Lewis");
  numberTable.rows[1].selectedMain = 1;
  numberTable.count = 3;
  categoryTable.count = 0;
  rulesPageRefresh(page_);
  waitFor([this] { return rows().size() == 3; });
  // The shown name puts the last name first, so the changed last name reads Lewis Ann.
  const std::vector<ShownRow> now = {{"Lewis Ann", "+4930111", true, true},
                                     {"Lee Ann", "+4930222", false, true},
                                     {"Bob", "0172333", false, true}};
  EXPECT_EQ(rows(), now);
  EXPECT_NE(button("Only 1 selected below"), nullptr);

  // The page opens again on every number, whatever was searched before.
  search("bob");
  rulesPageRefresh(page_);
  waitFor([this] { return rows().size() == 3; });
  EXPECT_EQ(rows(), now);
}

TEST_F(RulesPage, LeavingStoresTheTicksAndLeavesOnce) {
  open(ReplyKind::main);
  tap("Only selected below");
  tap("Family");
  rulesPageLeave(page_);
  rulesPageLeave(page_);  // the window's back after the page's own
  EXPECT_EQ(lefts_, 1);
  // Leaving writes the ticked category with its numbers to cdbase.txt and the chosen mode to
  // settings.ini.
  EXPECT_EQ(read("cdbase.txt"), "Family;+4930111;+4930222;\r\n");
  EXPECT_NE(read("settings.ini").find("\nReply mode=dword:00000001\n"),
            std::string::npos)
      << read("settings.ini");

  // Hidden by another way out, the page still keeps a later tick.
  rulesPageRefresh(page_);
  tap("Work");
  // Hiding the page stores the new tick too, yet lefts_ stays 1 because the leave callback is not
  // called.
  gtk_widget_set_visible(page_, FALSE);
  settle();
  EXPECT_EQ(read("cdbase.txt"), "Work;Family;+4930111;+4930222;0172333;\r\n");
  EXPECT_EQ(lefts_, 1);
}

}  // namespace
