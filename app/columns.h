// Two columns side by side once the width holds both whole, one above the
// other on a phone's narrow screen, so a wide window shows more at once.
#pragma once

#include <gtk/gtk.h>

// A column never grows past this, nor the pair past kColumnsWidthMax.
constexpr int kColumnWidthMax = 600;
constexpr int kColumnsGap = 24;
constexpr int kColumnsWidthMax = 2 * kColumnWidthMax + kColumnsGap;

// Side by side from twice the wider of kColumnWidthMin and either child's
// own minimum (plus the gap); below that `first` stands above `second`,
// both as wide as the widget.
constexpr int kColumnWidthMin = 320;

GtkWidget* columnsNew(GtkWidget* first, GtkWidget* second);
