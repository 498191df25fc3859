// Serves the embedded assets and the page proxy from the program's own origin.
#pragma once

#include <string_view>

#include <glib.h>
#include <webkit2/webkit2.h>

namespace ovix::host {

void register_asset_scheme(WebKitWebContext* context);

// Finishes `request` with `body`, its content type and the content security policy.
void finish_scheme_request(WebKitURISchemeRequest* request, unsigned status,
                           std::string_view content_type, GBytes* body);
void finish_scheme_request_text(WebKitURISchemeRequest* request, unsigned status,
                                std::string_view text);

}  // namespace ovix::host
