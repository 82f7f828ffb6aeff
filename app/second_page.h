// The second reply page: its text, "and when I cancel the Call (red
// phone)", its rules, and ACTIVATE or Cancel for the second message.
#pragma once

#include <gtk/gtk.h>

GtkWidget* secondPageNew();

// Shows the second reply as it is now; the default text when none is
// stored.
void secondPageRefresh();

// After its rules page: the rule summary anew.
void secondPageShowRules();

// Leaving by the header's back, Escape or closing the window: the text and
// the box are kept, the second message stays on or off as it was.
void secondPageLeave();
