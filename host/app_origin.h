// Which addresses of the program's own origin a frame may show and a message may come from.
#pragma once

#include <string_view>

namespace ovix::host {

// The shell's page, ovix://app/index.html, with or without a fragment: the only document the
// main frame shows and the only one whose messages are obeyed.
bool is_shell_page(std::string_view uri);

// Any address of the program's own origin (ovix://app/...).
bool is_app_origin(std::string_view uri);

}  // namespace ovix::host
