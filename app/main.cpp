// vantorel-settings: the phone's settings app for the reply daemon.
#include <adwaita.h>

#include "app/window.h"

namespace {

// A second activation brings the window that is already open to the front instead of making
// another.
void activate(GApplication* app, gpointer) {
  GtkWindow* shown = gtk_application_get_active_window(GTK_APPLICATION(app));
  if (shown == nullptr) shown = GTK_WINDOW(appWindowNew(ADW_APPLICATION(app)));
  gtk_window_present(shown);
}

}  // namespace

// The application id is what lets GApplication send a later launch to the instance already
// running.
int main(int argc, char** argv) {
  AdwApplication* app =
      adw_application_new("org.vantorel.Settings", G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app, "activate", G_CALLBACK(activate), nullptr);
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
