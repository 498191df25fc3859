/*
 * Turns a display scale into the inverse page zoom and formats both numbers as one line of text.
 */
#include "dpi_report.h"

#include <charconv>
#include <cmath>

namespace ovix::host {
namespace {

std::string shortest(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

// Zero, negative, NaN and scales within 0.001 of 1 give none; 1.25 gives 0.8.
std::optional<double> zoom_for_scale(double scale) {
    if (scale > 0 && std::fabs(scale - 1.0) > 0.001) return 1.0 / scale;
    return std::nullopt;
}

std::string dpi_line(double scale) {
    return "[DPI] scale_factor=" + shortest(scale) + " zoom_set=" + shortest(1.0 / scale) + "\n";
}

}  // namespace ovix::host
