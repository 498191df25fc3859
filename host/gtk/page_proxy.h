// The page proxy: fetches an http(s) address for the shell and answers with the upstream's
// status and raw bytes as inert text, or with an answer of its own (see proxy_answer.h).
#pragma once

#include <string_view>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

namespace ovix::host {

// `query` is the request's query string; the target is its parameter `u`. GET, HEAD and a
// form's POST are forwarded, the sites' cookies kept for the run.
void start_page_proxy(WebKitURISchemeRequest* request, std::string_view query);

// The sites' cookies for the run, in memory only; the downloads send them too. Main thread only.
SoupCookieJar* page_proxy_cookie_jar();

// Forgets every cookie the proxy has kept.
void clear_page_proxy_cookies();

// How long a whole fetch may take before it is answered "timeout"; kProxyTimeoutSeconds unless
// a test shortens it.
void set_page_proxy_time_limit(double seconds);

}  // namespace ovix::host
