// Reading the page proxy's request: /corsproxy.php?u=<percent-encoded target>.
#pragma once

#include <cstddef>
#include <string_view>

#include "url_query.h"

namespace ovix::host {

inline constexpr std::size_t kProxyBodyLimit = 20 * 1024 * 1024;
inline constexpr unsigned kProxyTimeoutSeconds = 20;

// True for http and https addresses, the only targets the proxy fetches.
bool is_proxy_target(std::string_view url);

}  // namespace ovix::host
