// The start-up zoom adjustment for high-density displays and its diagnostic line.
#pragma once

#include <optional>
#include <string>

namespace ovix::host {

// The zoom to set for display scale `scale`, or none when the page should keep zoom 1.
std::optional<double> zoom_for_scale(double scale);

// "[DPI] scale_factor=<s> zoom_set=<1/s>\n", numbers in shortest round-trip form.
std::string dpi_line(double scale);

}  // namespace ovix::host
