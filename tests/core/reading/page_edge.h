// Test pages laid out from the page's edge: the body's default 8 px margin is taken away, so
// that the coordinates a test expects start at 0. The margin has tests of its own. A laid-out
// page views its HTML: keep the returned string alive as long as the page.
#pragma once

#include <string>
#include <string_view>

namespace ovix::test_pages {

inline std::string at_page_edge(std::string_view html) {
    return "<style>body{margin:0}</style>" + std::string(html);
}

}  // namespace ovix::test_pages
