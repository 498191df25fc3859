// The page proxy: fetches an http(s) address for the shell and answers with the upstream's
// status and raw bytes as inert text, or with an answer of its own (see proxy_answer.h).
#pragma once

#include <string_view>

#include <webkit2/webkit2.h>

namespace ovix::host {

// `query` is the request's query string; the target is its parameter `u`.
void start_page_proxy(WebKitURISchemeRequest* request, std::string_view query);

// How long a whole fetch may take before it is answered "timeout"; kProxyTimeoutSeconds unless
// a test shortens it.
void set_page_proxy_time_limit(double seconds);

}  // namespace ovix::host
