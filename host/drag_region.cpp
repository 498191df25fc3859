#include "drag_region.h"

namespace ovix::host {

bool DragRegion::contains(double x, double y) const {
    if (!bar.contains(x, y)) return false;
    for (const Rect& hole : holes) {
        if (hole.contains(x, y)) return false;
    }
    return true;
}

std::optional<Edge> resize_edge_at(double x, double y, double width, double height, double border) {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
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

}  // namespace ovix::host
