// The page proxy: fetches an http(s) address for the shell and answers with its status and body.
#pragma once

#include <string_view>

#include <webkit2/webkit2.h>

namespace ovix::host {

// `query` is the request's query string; the target is its parameter `u`.
void start_page_proxy(WebKitURISchemeRequest* request, std::string_view query);

}  // namespace ovix::host
