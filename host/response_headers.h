// The headers of each kind of answer the program's own origin gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovix::host {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One of the shell's embedded files, under the shell's policy.
HeaderList asset_headers(std::string_view content_type);

// A proxied upstream answer: the bytes as inert text, the upstream's own type kept aside in
// X-OvixSR-Content-Type (absent when the upstream sent none), and the address the answer came
// from after redirects in X-OvixSR-Final-Url (absent when unknown or not a plain header value).
HeaderList proxied_headers(std::optional<std::string_view> upstream_type,
                           std::string_view final_url = {});

// A text of the program's own (a refusal, a proxy failure with its kind, a missing file).
HeaderList message_headers(std::optional<std::string_view> error_kind = std::nullopt);

// The value of `name` (compared without regard to case), or empty.
std::optional<std::string_view> header_value(const HeaderList& headers, std::string_view name);

}  // namespace ovix::host
