// The app's one window: a header with the page's name and a way back, and
// the pages in a stack, one shown at a time.
#pragma once

#include <adwaita.h>

#include <string>

enum class Page { main, mainRules, second, secondRules, replies };

// Loads the configuration and makes the window.
GtkWidget* appWindowNew(AdwApplication* app);

// Shows `page`, made current for what it shows.
void showPage(Page page);

// A short note at the window's foot.
void showMessage(const std::string& text);
