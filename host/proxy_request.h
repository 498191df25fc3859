// Reading the page proxy's request: /corsproxy.php?u=<percent-encoded target>.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "url_query.h"

namespace ovix::host {

// At most this much of an upstream body is read; a longer one is not read further.
inline constexpr std::size_t kProxyBodyLimit = 20 * 1024 * 1024;
// At most this much of a submitted body is forwarded; a longer one is refused.
inline constexpr std::size_t kProxyUploadLimit = 16 * 1024 * 1024;
// The whole fetch, redirects included.
inline constexpr unsigned kProxyTimeoutSeconds = 20;
// Redirects followed, counted across the whole chain.
inline constexpr unsigned kProxyMaxRedirects = 20;
// Page fetches at once; more wait in line, up to kProxyMaxWaiting, and beyond that are answered
// "busy".
inline constexpr unsigned kProxyMaxActive = 16;
inline constexpr unsigned kProxyMaxWaiting = 48;
// The shell's image fetches have a lane of their own, so they never hold the places of pages.
inline constexpr unsigned kProxyMaxActiveImages = 4;

// The session's token, which only the shell's own fetches carry (it asks for it through the
// command channel); images and navigations cannot set a request header.
inline constexpr std::string_view kProxyTokenHeader = "X-OvixSR-Token";
// "image" for the shell's image fetches.
inline constexpr std::string_view kProxyPurposeHeader = "X-OvixSR-Purpose";

// A random token made once per run.
const std::string& proxy_session_token();

// True when `given` is the session's token; the time taken does not depend on where they
// differ.
bool is_proxy_session_token(std::string_view given);

// True for a script's fetch by what the web view says of the request (Sec-Fetch-Dest and
// Sec-Fetch-Mode, either possibly absent), false for images, navigations, frames and scripts.
bool is_script_fetch(std::string_view dest, std::string_view mode);

// True for http and https addresses, the only targets the proxy fetches.
bool is_proxy_target(std::string_view url);

// True for the statuses whose Location the proxy follows.
bool is_followed_redirect(unsigned status);

// True for the methods the proxy forwards: GET, HEAD and POST (as written, upper case).
bool is_proxied_method(std::string_view method);

// True for a Content-Type a form submits (urlencoded, multipart/form-data, text/plain), the
// only bodies the proxy forwards.
bool is_form_content_type(std::string_view content_type);

// The method of the hop after a redirect with `status`: 301 and 302 turn POST into GET, 303
// turns anything but HEAD into GET (the body is dropped), 307 and 308 keep it, as browsers do.
std::string_view method_after_redirect(unsigned status, std::string_view method);

}  // namespace ovix::host
