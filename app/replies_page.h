// The recent replies from the reply log, newest first.
#pragma once

#include <gtk/gtk.h>

GtkWidget* repliesPageNew();

// Reads the log anew.
void repliesPageRefresh();
