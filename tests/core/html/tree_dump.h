// Compact text form of a document tree for table-driven tests:
//   element  name[attr="value",...](children...)   text  "..."   comment  !c   doctype  !d
#pragma once

#include <cstddef>
#include <string>

#include "html/document.h"

namespace ovix::testing_html {

std::string dump_tree(const Document& doc);

// Parent and child links agree, every node but the root is reachable exactly once,
// and no node sits deeper than kMaxTreeDepth. Returns the deepest depth seen.
std::size_t check_tree_shape(const Document& doc);

}  // namespace ovix::testing_html
