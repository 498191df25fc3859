// Where a press in the frameless window moves or resizes it.
#pragma once

#include <optional>
#include <vector>

namespace ovix::host {

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool contains(double px, double py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

// The page's title bar minus its links and buttons, in CSS pixels of the viewport.
struct DragRegion {
    Rect bar;
    std::vector<Rect> holes;
    bool contains(double x, double y) const;
};

enum class Edge { North, South, West, East, NorthWest, NorthEast, SouthWest, SouthEast };

// The pointer shape named for resizing from `edge`: "n-resize", "se-resize"...
const char* resize_cursor_name(Edge edge);

// The edge or corner of a width x height window that a point within `border` of it grabs.
std::optional<Edge> resize_edge_at(double x, double y, double width, double height, double border);

}  // namespace ovix::host
