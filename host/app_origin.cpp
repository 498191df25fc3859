/*
 * Compares addresses as plain text, with no decoding or case folding.
 */
#include "app_origin.h"

#include "app_config.h"

namespace ovix::host {

bool is_shell_page(std::string_view uri) {
    // Without a '#', find returns npos and substr keeps the whole address.
    const std::size_t hash = uri.find('#');
    return uri.substr(0, hash) == kStartUrl;
}

bool is_app_origin(std::string_view uri) {
    if (!uri.starts_with(kOrigin)) return false;
    const std::string_view rest = uri.substr(kOrigin.size());
    return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#' || rest[0] == ':';
}

}  // namespace ovix::host
