/*
 * A two-child GTK widget that puts its children side by side when the width holds both columns,
 * and one above the other otherwise. split() makes that choice for a given width. Both measure and
 * allocate use split(), so the height asked for a width matches the layout later given at that
 * width. The height-for-width request mode makes GTK ask for the width first and then the height
 * at that width. columnsNew parents the two children and dispose unparents them.
 */
#include "app/columns.h"

#include <algorithm>

G_DECLARE_FINAL_TYPE(VantorelColumns, vantorel_columns, VANTOREL, COLUMNS,
                     GtkWidget)

struct _VantorelColumns {
  GtkWidget parent;
};

G_DEFINE_TYPE(VantorelColumns, vantorel_columns, GTK_TYPE_WIDGET)

namespace {

// The layout chosen for one width; the x offsets apply only when sideBySide is true.
struct Split {
  bool sideBySide;
  int columnWidth;
  int firstX;
  int secondX;
};

int minimumWidth(GtkWidget* child) {
  int minimum = 0;
  gtk_widget_measure(child, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, nullptr,
                     nullptr, nullptr);
  return minimum;
}

Split split(GtkWidget* self, int width) {
  GtkWidget* first = gtk_widget_get_first_child(self);
  GtkWidget* second = gtk_widget_get_last_child(self);
  // The narrowest column that fits both children, never under kColumnWidthMin.
  const int column = std::max(
      {kColumnWidthMin, minimumWidth(first), minimumWidth(second)});
  // Too narrow: both children get the full width, stacked.
  if (width < 2 * column + kColumnsGap) return {false, width, 0, 0};
  // Example: at width 1500 the column is min(738, 600) = 600, x = (1500 - 1200 - 24) / 2 = 138 and
  // the second column starts at 762. At width 800 the column is 388 and x is 0.
  const int columnWidth = std::min((width - kColumnsGap) / 2, kColumnWidthMax);
  const int x = (width - 2 * columnWidth - kColumnsGap) / 2;
  return {true, columnWidth, x, x + columnWidth + kColumnsGap};
}

void heightAt(GtkWidget* child, int width, int* minimum, int* natural) {
  gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, width, minimum, natural,
                     nullptr, nullptr);
}

void measure(GtkWidget* self, GtkOrientation orientation, int forSize,
             int* minimum, int* natural, int* minimumBaseline,
             int* naturalBaseline) {
  GtkWidget* first = gtk_widget_get_first_child(self);
  GtkWidget* second = gtk_widget_get_last_child(self);
  *minimumBaseline = *naturalBaseline = -1;
  if (orientation == GTK_ORIENTATION_HORIZONTAL) {
    // As narrow as one column: the pair stands side by side only when the
    // width is there.
    int min1, nat1, min2, nat2;
    gtk_widget_measure(first, orientation, -1, &min1, &nat1, nullptr, nullptr);
    gtk_widget_measure(second, orientation, -1, &min2, &nat2, nullptr,
                       nullptr);
    *minimum = std::max(min1, min2);
    *natural = std::max(nat1, nat2);
    return;
  }
  // A negative forSize means no width is known yet, so the heights are measured unconstrained and
  // counted as stacked.
  const Split s = forSize < 0 ? Split{false, -1, 0, 0} : split(self, forSize);
  int min1, nat1, min2, nat2;
  heightAt(first, s.columnWidth, &min1, &nat1);
  heightAt(second, s.columnWidth, &min2, &nat2);
  if (s.sideBySide) {
    *minimum = std::max(min1, min2);
    *natural = std::max(nat1, nat2);
  } else {
    *minimum = min1 + kColumnsGap + min2;
    *natural = nat1 + kColumnsGap + nat2;
  }
}

void allocate(GtkWidget* self, int width, int height, int) {
  GtkWidget* first = gtk_widget_get_first_child(self);
  GtkWidget* second = gtk_widget_get_last_child(self);
  const Split s = split(self, width);
  if (s.sideBySide) {
    const GtkAllocation left{s.firstX, 0, s.columnWidth, height};
    const GtkAllocation right{s.secondX, 0, s.columnWidth, height};
    gtk_widget_size_allocate(first, &left, -1);
    gtk_widget_size_allocate(second, &right, -1);
    return;
  }
  // Stacked: both children are measured at the full width they will get.
  int minimum, natural, secondMinimum, unused;
  heightAt(first, width, &minimum, &natural);
  heightAt(second, width, &secondMinimum, &unused);
  // The first takes its natural height while the second still gets its
  // minimum below it.
  const int firstHeight =
      std::max(minimum, std::min(natural, height - kColumnsGap - secondMinimum));
  const GtkAllocation top{0, 0, width, firstHeight};
  const int below = firstHeight + kColumnsGap;
  // Clamped at zero for when the height is less than the first child's height plus the gap.
  const GtkAllocation bottom{0, below, width, std::max(0, height - below)};
  gtk_widget_size_allocate(first, &top, -1);
  gtk_widget_size_allocate(second, &bottom, -1);
}

GtkSizeRequestMode requestMode(GtkWidget*) {
  return GTK_SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void dispose(GObject* object) {
  GtkWidget* self = GTK_WIDGET(object);
  // Unparenting removes the child, so the loop keeps taking the new first child until none is
  // left.
  while (GtkWidget* child = gtk_widget_get_first_child(self))
    gtk_widget_unparent(child);
  G_OBJECT_CLASS(vantorel_columns_parent_class)->dispose(object);
}

}  // namespace

static void vantorel_columns_class_init(VantorelColumnsClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
  widget->measure = measure;
  widget->size_allocate = allocate;
  widget->get_request_mode = requestMode;
  gtk_widget_class_set_css_name(widget, "columns");
}

static void vantorel_columns_init(VantorelColumns*) {}

GtkWidget* columnsNew(GtkWidget* first, GtkWidget* second) {
  GtkWidget* columns = GTK_WIDGET(g_object_new(vantorel_columns_get_type(),
                                               nullptr));
  // The order matters: the first parented is the first child, shown left or on top.
  gtk_widget_set_parent(first, columns);
  gtk_widget_set_parent(second, columns);
  return columns;
}
