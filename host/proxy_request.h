// Reading the page proxy's request: /corsproxy.php?u=<percent-encoded target>.
#pragma once

#include <cstddef>
#include <string_view>

#include "url_query.h"

namespace ovix::host {

// At most this much of an upstream body is read; a longer one is not read further.
inline constexpr std::size_t kProxyBodyLimit = 20 * 1024 * 1024;
// The whole fetch, redirects included.
inline constexpr unsigned kProxyTimeoutSeconds = 20;
// Redirects followed, counted across the whole chain.
inline constexpr unsigned kProxyMaxRedirects = 20;
// Fetches at once; more are answered "busy".
inline constexpr unsigned kProxyMaxActive = 16;

// True for http and https addresses, the only targets the proxy fetches.
bool is_proxy_target(std::string_view url);

// True for the statuses whose Location the proxy follows.
bool is_followed_redirect(unsigned status);

}  // namespace ovix::host
