// Reading the query part of an address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovix::host {

// Form decoding: `+` is a space, a malformed escape stays as written.
std::string percent_decode(std::string_view text);

// The decoded value of the first `name` parameter of a query string (without the `?`).
std::optional<std::string> query_parameter(std::string_view query, std::string_view name);

}  // namespace ovix::host
