// A reply text box: keeps at most kMessageTextUnits characters, as the
// handset's box does, and copies every change into its reply text field.
#pragma once

#include <gtk/gtk.h>

#include "engine/settings.h"

// `changed` runs after each change has reached `field`.
GtkWidget* messageBoxNew(char16_t (&field)[kReplyTextCapacity],
                         void (*changed)());

// Shows the field's text as it is now.
void messageBoxReload(GtkWidget* box);

// The name the text is found by: the label shown above it.
void messageBoxSetName(GtkWidget* box, const char* name);
