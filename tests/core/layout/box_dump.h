// Indented text form of a page's layout for table-driven tests, one box per line:
//   page 800x44.8
//   root html @0,0 800x44.8
//     block div @0,0 800x22.4
//       line @0,0 800x22.4
//         "hello" @0,12.8 w44.8
// A box shows its kind, its node's tag (#text, #comment for other nodes; none for
// lines), its position and size; a line lists its fragments (text, x, baseline,
// width) before its inline blocks. Numbers have six significant digits.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.h"
#include "layout/layout.h"
#include "style/style_table.h"

namespace ovix::box_dump {

std::string dump_layout(const Document& doc, const StyleTable& styles, const PageLayout& page);

// The dump of `html` laid out at `width`.
std::string dump_html(std::string_view html, float width = 800);

// The same, narrowed to the box of the first element with the attribute data-dump and what
// lies inside it, when there is one.
std::string dump_html_under_test(std::string_view html, float width = 800);

// One row of a layout table: a page and its dump. The dump may start with a line
// break, so that it can open on the line after R"(.
struct LayoutCase {
    std::string_view html;
    std::string_view dump;
};
void expect_layouts(std::initializer_list<LayoutCase> cases, float width = 800);

// `dump` without a leading line break.
std::string_view trimmed(std::string_view dump);

}  // namespace ovix::box_dump
