// Reading the page proxy's request: /corsproxy.php?u=<percent-encoded target>.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovix::host {

inline constexpr std::size_t kProxyBodyLimit = 20 * 1024 * 1024;
inline constexpr unsigned kProxyTimeoutSeconds = 20;

// The decoded value of the first `name` parameter of a query string (without the `?`).
std::optional<std::string> query_parameter(std::string_view query, std::string_view name);

// True for http and https addresses, the only targets the proxy fetches.
bool is_proxy_target(std::string_view url);

}  // namespace ovix::host
