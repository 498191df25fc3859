// The frameless main window with the shell's web view.
#pragma once

#include <functional>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace ovix::host {

struct MainWindowParts {
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
};

// Builds the window named "main" (1280 x 820 at most the monitor, minimum 900 x 600, centred,
// no system decorations) and a web view with the command channel; loads the start page and
// shows it. `on_destroyed` runs when the window has closed.
MainWindowParts open_main_window(WebKitWebContext* context, std::function<void()> on_destroyed);

// The start-up zoom adjustment; prints the one diagnostic line.
void run_startup_hook();

}  // namespace ovix::host
