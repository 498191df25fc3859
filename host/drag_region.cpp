/*
 * Hit-tests pointer positions in the window: whether a point lies on the draggable bar, and which
 * edge or corner it would resize. Both tests depend on their arguments and the region's rectangles
 * alone.
 */
#include "drag_region.h"

namespace ovix::host {

bool DragRegion::contains(double x, double y) const {
    if (!bar.contains(x, y)) return false;
    // A hole wins over the bar, so a point on a link or button doesn't drag.
    for (const Rect& hole : holes) {
        if (hole.contains(x, y)) return false;
    }
    return true;
}

std::optional<Edge> resize_edge_at(double x, double y, double width, double height, double border) {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    // With width 800 and border 5, x below 5 is west and x from 795 is east. Corners are tested
    // first because their points also satisfy both plain edges.
    const bool west = x < border, east = x >= width - border;
    const bool north = y < border, south = y >= height - border;
    if (north && west) return Edge::NorthWest;
    if (north && east) return Edge::NorthEast;
    if (south && west) return Edge::SouthWest;
    if (south && east) return Edge::SouthEast;
    if (north) return Edge::North;
    if (south) return Edge::South;
    if (west) return Edge::West;
    if (east) return Edge::East;
    return std::nullopt;
}

const char* resize_cursor_name(Edge edge) {
    switch (edge) {
        case Edge::North:
            return "n-resize";
        case Edge::South:
            return "s-resize";
        case Edge::West:
            return "w-resize";
        case Edge::East:
            return "e-resize";
        case Edge::NorthWest:
            return "nw-resize";
        case Edge::NorthEast:
            return "ne-resize";
        case Edge::SouthWest:
            return "sw-resize";
        case Edge::SouthEast:
            return "se-resize";
    }
    return "default";
}

}  // namespace ovix::host
