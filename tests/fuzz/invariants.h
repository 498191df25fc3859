// What must hold for every input, checked by the fuzz targets and the regression tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "html/document.h"
#include "render_mode.h"

namespace ovix::checks {

// Empty when `json` is a result document: valid JSON, "ok" true, every number finite
// and written in the plain form (no exponent). Otherwise a description of the fault.
std::string check_result_document(std::string_view json);

// Empty when nodes 0, 1, 2 are html, head, body and every node but the root has a parent
// that lists it exactly once.
std::string check_document(const Document& doc);

// Empty when the document's room (the size the writers check against the limits before
// writing) is not below the length of the document render_page writes for `html` at `width`.
std::string check_document_room(std::string_view html, float width,
                                RenderMode mode = RenderMode::Exact);

}  // namespace ovix::checks
