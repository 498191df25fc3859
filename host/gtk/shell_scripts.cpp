/*
 * Fills the page address into a script's text, then registers the script with the content manager
 * for the top frame at document start.
 */
#include "gtk/shell_scripts.h"

#include <string>

#include "app_config.h"

namespace ovix::host {

void add_shell_script(WebKitUserContentManager* content, std::string_view source, bool own_world) {
    std::string text(source);
    const std::string marker = "@SHELL_PAGE@";
    // The address is quoted but not escaped, so kStartUrl must hold no single quote or backslash.
    const std::string page = "'" + std::string(kStartUrl) + "'";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        text.replace(at, marker.size(), page);
        // Continues after the inserted address, so that text is not searched again.
        at += page.size();
    }
    const std::string world(kScriptWorld);
    WebKitUserScript* script =
        own_world
            ? webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               world.c_str(), nullptr, nullptr)
            : webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The manager holds its own reference.
    webkit_user_script_unref(script);
}

}  // namespace ovix::host
