/*
 * Lays eight invisible event boxes over a window, strips along the sides and squares at the
 * corners, and turns a press on one into a resize drag. The boxes are built from a constant table
 * and each carries a pointer to its row, from which the realize and press handlers learn their
 * edge. A window-state handler shares one list of the boxes and shows or hides them together.
 */
#include "gtk/resize_grips.h"

#include <vector>

namespace ovix::host {
namespace {

// FILL stretches a box along its side: North is FILL by START, so it spans the full width at the
// top.
struct Grip {
    Edge edge;
    GtkAlign halign, valign;
};

// Sides first: the corners are added later and so lie above the sides' ends.
constexpr Grip kGrips[] = {
    {Edge::North, GTK_ALIGN_FILL, GTK_ALIGN_START},
    {Edge::South, GTK_ALIGN_FILL, GTK_ALIGN_END},
    {Edge::West, GTK_ALIGN_START, GTK_ALIGN_FILL},
    {Edge::East, GTK_ALIGN_END, GTK_ALIGN_FILL},
    {Edge::NorthWest, GTK_ALIGN_START, GTK_ALIGN_START},
    {Edge::NorthEast, GTK_ALIGN_END, GTK_ALIGN_START},
    {Edge::SouthWest, GTK_ALIGN_START, GTK_ALIGN_END},
    {Edge::SouthEast, GTK_ALIGN_END, GTK_ALIGN_END},
};

// The pointer is set before the handlers are connected, so it is there whenever one of them runs.
const Grip& grip_of(GtkWidget* widget) {
    return *static_cast<const Grip*>(g_object_get_data(G_OBJECT(widget), "ovix-grip"));
}

// The overlay gives each child a window of its own; the pointer shape is set there.
void on_realize(GtkWidget* widget, gpointer) {
    GdkWindow* window = gtk_widget_get_window(widget);
    GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window),
                                                 resize_cursor_name(grip_of(widget).edge));
    gdk_window_set_cursor(window, cursor);
    // The window keeps its own reference. A cursor that cannot be made is null, which
    // g_object_unref would reject.
    if (cursor) g_object_unref(cursor);
}

gboolean on_press(GtkWidget* widget, GdkEventButton* event, gpointer window) {
    // Quick clicks also bring double and triple press events; the type test lets only plain
    // presses start a drag.
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    gtk_window_begin_resize_drag(GTK_WINDOW(window), to_gdk_edge(grip_of(widget).edge),
                                 static_cast<gint>(event->button), static_cast<gint>(event->x_root),
                                 static_cast<gint>(event->y_root), event->time);
    return TRUE;
}

// A maximised window cannot be resized: the page gets its edges back.
gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer grips) {
    const bool show = !(event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED);
    for (GtkWidget* grip : *static_cast<std::vector<GtkWidget*>*>(grips)) {
        gtk_widget_set_visible(grip, show);
    }
    return FALSE;
}

}  // namespace

GdkWindowEdge to_gdk_edge(Edge edge) {
    switch (edge) {
        case Edge::North:
            return GDK_WINDOW_EDGE_NORTH;
        case Edge::South:
            return GDK_WINDOW_EDGE_SOUTH;
        case Edge::West:
            return GDK_WINDOW_EDGE_WEST;
        case Edge::East:
            return GDK_WINDOW_EDGE_EAST;
        case Edge::NorthWest:
            return GDK_WINDOW_EDGE_NORTH_WEST;
        case Edge::NorthEast:
            return GDK_WINDOW_EDGE_NORTH_EAST;
        case Edge::SouthWest:
            return GDK_WINDOW_EDGE_SOUTH_WEST;
        case Edge::SouthEast:
            return GDK_WINDOW_EDGE_SOUTH_EAST;
    }
    // Reached only by a value outside the named edges; running off the end would be undefined.
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

void add_resize_grips(GtkOverlay* overlay, GtkWindow* window, int border) {
    auto* grips = new std::vector<GtkWidget*>;
    for (const Grip& grip : kGrips) {
        GtkWidget* box = gtk_event_box_new();
        gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
        gtk_widget_set_halign(box, grip.halign);
        gtk_widget_set_valign(box, grip.valign);
        // -1 sets no minimum in the filled direction: with a border of 6, North asks for -1 by 6
        // and NorthWest for 6 by 6.
        gtk_widget_set_size_request(box, grip.halign == GTK_ALIGN_FILL ? -1 : border,
                                    grip.valign == GTK_ALIGN_FILL ? -1 : border);
        // Only the address is stored, which works because kGrips has static storage.
        g_object_set_data(G_OBJECT(box), "ovix-grip", const_cast<Grip*>(&grip));
        g_signal_connect(box, "realize", G_CALLBACK(on_realize), nullptr);
        g_signal_connect(box, "button-press-event", G_CALLBACK(on_press), window);
        gtk_overlay_add_overlay(overlay, box);
        grips->push_back(box);
    }
    // The handler owns the list: it is deleted when the handler is disconnected, at the latest
    // with the window. The list holds no references to the boxes.
    g_signal_connect_data(
        window, "window-state-event", G_CALLBACK(on_window_state), grips,
        [](gpointer data, GClosure*) { delete static_cast<std::vector<GtkWidget*>*>(data); },
        GConnectFlags{});
}

}  // namespace ovix::host
