// The numbers of the rules page: a list view over the rows of numberTable,
// so that a thousand contacts scroll like ten (the view makes widgets only
// for the rows on and near the screen). Each row is a check button over the
// row's tick of the page's kind; the table is the only store of the ticks.
#pragma once

#include <gtk/gtk.h>

#include "engine/tables.h"

// `ticked` runs after the user changed a row's tick.
GtkWidget* numberListNew(ReplyKind kind, void (*ticked)(void* data),
                         void* data);

// Rows anew from numberTable: its contacts may have changed.
void numberListReload(GtkWidget* list);

// The ticks, and whether the rows take taps, as the table and the mode are
// now: every box unticked and insensitive while the mode uses no lists.
void numberListShowTicks(GtkWidget* list);

// Keeps only the rows whose name or number holds `text` (UTF-8).
void numberListSearch(GtkWidget* list, const char* text);
