// Serves the embedded assets and the page proxy from the program's own origin.
#pragma once

#include <string_view>

#include <glib.h>
#include <webkit2/webkit2.h>

#include "response_headers.h"

namespace ovix::host {

void register_asset_scheme(WebKitWebContext* context);

// Finishes `request` with `body` and `headers` (which carry the content type).
void finish_scheme_request(WebKitURISchemeRequest* request, unsigned status,
                           const HeaderList& headers, GBytes* body);
// Finishes `request` with a text of the program's own; `error_kind` names a proxy failure.
void finish_scheme_request_text(WebKitURISchemeRequest* request, unsigned status,
                                std::string_view text,
                                std::optional<std::string_view> error_kind = std::nullopt);

}  // namespace ovix::host
