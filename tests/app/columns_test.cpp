// The two columns stand side by side only where both fit whole, never
// grow past their widest, and stack on a phone's narrow screen.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "app/columns.h"

namespace {

GtkWidget* block(int width, int height) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_size_request(box, width, height);
  return box;
}

struct Case {
  int width;
  int firstMinimum;  // the first child's own minimum width
  bool sideBySide;
  int columnWidth;
  int firstX;
};

TEST(Columns, SideBySideOnlyWhereBothFitWhole) {
  ASSERT_TRUE(gtk_init_check());
  const int pair = 2 * kColumnWidthMin + kColumnsGap;
  const Case cases[] = {
      {336, 300, false, 336, 0},  // a 360 px phone screen less its margins
      {pair - 1, 300, false, pair - 1, 0},
      {pair, 300, true, kColumnWidthMin, 0},
      {pair + 1, 300, true, kColumnWidthMin, 0},
      {1400, 300, true, kColumnWidthMax, (1400 - kColumnsWidthMax) / 2},
      // A child wider than the least column keeps the pair stacked longer.
      {pair + 100, 400, false, pair + 100, 0},
      {2 * 400 + kColumnsGap, 400, true, 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    GtkWidget* first = block(c.firstMinimum, 100);
    GtkWidget* second = block(200, 250);
    GtkWidget* columns = g_object_ref_sink(columnsNew(first, second));
    int minimum, natural;
    gtk_widget_measure(columns, GTK_ORIENTATION_HORIZONTAL, -1, &minimum,
                       &natural, nullptr, nullptr);
    EXPECT_EQ(c.firstMinimum, minimum) << "as narrow as one column";
    gtk_widget_measure(columns, GTK_ORIENTATION_VERTICAL, c.width, &minimum,
                       &natural, nullptr, nullptr);
    EXPECT_EQ(c.sideBySide ? 250 : 100 + kColumnsGap + 250, minimum);
    const GtkAllocation all{0, 0, c.width, minimum};
    gtk_widget_size_allocate(columns, &all, -1);
    GtkAllocation a, b;
    gtk_widget_get_allocation(first, &a);
    gtk_widget_get_allocation(second, &b);
    EXPECT_EQ(c.columnWidth, a.width);
    EXPECT_EQ(c.columnWidth, b.width);
    EXPECT_EQ(c.firstX, a.x);
    if (c.sideBySide) {
      EXPECT_EQ(a.y, b.y);
      EXPECT_EQ(a.x + a.width + kColumnsGap, b.x);
      EXPECT_LE(b.x + b.width, c.width) << "nothing past the right edge";
    } else {
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(100 + kColumnsGap, b.y) << "the second right below the first";
      EXPECT_EQ(250, b.height);
    }
    g_object_unref(columns);
  }
}

}  // namespace
