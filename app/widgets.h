// The rows and buttons the app's pages are made of, sized for a finger.
#pragma once

#include <adwaita.h>

// A control's name as a screen reader (and the end-to-end test) finds it.
void setAccessibleName(GtkWidget* widget, const char* name);

// A row whose title is shown as it is, never read as markup: texts from
// the user or the contacts may hold '<' or '&'.
GtkWidget* textRow(const char* title);
void setRowTitle(GtkWidget* row, const char* title);

// A row with a switch at its end, the switch named by the row's title (the
// row labels it); tapping the row toggles it.
GtkWidget* switchRow(const char* title, GtkWidget** toggle);

// A button that runs `clicked(data)`.
GtkWidget* pushButton(const char* label, GCallback clicked, gpointer data);

// The page's buttons at its foot, outside its scrolling, evenly wide;
// `second` may be null.
GtkWidget* buttonBar(GtkWidget* first, GtkWidget* second);

// A scrolling page of rows beside its button bar.
GtkWidget* pageWithButtons(GtkWidget* preferences, GtkWidget* bar);

// A column of groups of rows, spaced as a preferences page spaces them.
GtkWidget* groupColumn();

// A scrolling page of two such columns, side by side on a wide window, and
// its button bar across both.
GtkWidget* pageWithColumns(GtkWidget* first, GtkWidget* second,
                           GtkWidget* bar);
