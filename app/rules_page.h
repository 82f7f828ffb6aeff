// app/rules_page.h
#pragma once
#include <gtk/gtk.h>
#include "engine/tables.h"
// The number rules page of `kind` over the loaded tables. `left` runs after the page has stored what "Save and back" stores, whenever the user leaves it.
GtkWidget* rulesPageNew(ReplyKind kind, void (*left)(void* data), void* data);
// Shows the tables as they are now (call before the page is shown: the contacts or the mode may have changed).
void rulesPageRefresh(GtkWidget* page);
// Stores what "Save and back" stores and calls `left`, as the page's own button does (for the window's back navigation and for closing the window).
void rulesPageLeave(GtkWidget* page);
