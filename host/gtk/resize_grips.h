// Thin strips along the frameless window's edges that show the resize pointer and start a
// resize on a press. They lie above the web view, so the view never sets their pointer.
#pragma once

#include <gtk/gtk.h>

#include "drag_region.h"

namespace ovix::host {

GdkWindowEdge to_gdk_edge(Edge edge);

// Adds the strips of `window` (`border` pixels deep) as overlay children of `overlay`; they
// hide while the window is maximised.
void add_resize_grips(GtkOverlay* overlay, GtkWindow* window, int border);

}  // namespace ovix::host
