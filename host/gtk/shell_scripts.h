// Scripts the program adds to the shell's page.
#pragma once

#include <string_view>

#include <webkit2/webkit2.h>

namespace ovix::host {

// Adds `source` to the top frame at document start, in the program's own script world when
// `own_world` is set, else in the page's world. The text @SHELL_PAGE@ in `source` becomes the
// shell page's address as a script string; the script itself checks that it runs there.
void add_shell_script(WebKitUserContentManager* content, std::string_view source, bool own_world);

}  // namespace ovix::host
