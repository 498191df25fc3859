// The exact wire form of the result document and its writing rules.
#pragma once

#include <string>
#include <string_view>

#include "render_page.h"
#include "style/computed_style.h"

namespace ovix {

std::string write_result(const RenderResult& result);
std::string error_document(std::string_view message);

std::string format_number(float value);
std::string json_string(std::string_view text);
std::string format_color(Color color);

// Appending forms used by the writer's hot path.
void append_number(std::string& out, float value);
void append_json_string(std::string& out, std::string_view text);
void append_color(std::string& out, Color color);

}  // namespace ovix
