// ovix-browser: the desktop program. It takes no options.
#include <gtk/gtk.h>

#include "gtk/main_window.h"
#include "gtk/web_context.h"

// GTK must be initialised before the context and window are made. gtk_main then blocks until the
// window's callback quits it, and only afterwards is the context released.
int main() {
    if (!gtk_init_check(nullptr, nullptr)) {
        g_printerr("ovix-browser: cannot open the display\n");
        return 1;
    }
    WebKitWebContext* context = ovix::host::create_web_context(ovix::host::default_storage_dirs());
    ovix::host::open_main_window(context, [] { gtk_main_quit(); });
    ovix::host::run_startup_hook();
    gtk_main();
    g_object_unref(context);
    return 0;
}
