// The page proxy's own answers: when there is no upstream answer to pass on, or the request is
// refused. Each carries its kind in X-OvixSR-Error and a short reason as its body.
#pragma once

#include <string>
#include <string_view>

namespace ovix::host {

struct ProxyAnswer {
    unsigned status = 502;
    std::string kind;    // X-OvixSR-Error
    std::string reason;  // the body, UTF-8
};

// Why a fetch got no upstream answer.
enum class ProxyFailure { Refused, Dns, Timeout, Tls, TooLarge, Redirects, Other };

// The answer for `failure` while fetching from `host` (as in the address, IPv6 without
// brackets) at `port`; `detail` says what happened, for the failures without a text of their
// own.
ProxyAnswer failure_answer(ProxyFailure failure, std::string_view host, unsigned port,
                           std::string_view detail);

ProxyAnswer invalid_address_answer();   // 400: `u` missing, not an address, not http(s)
ProxyAnswer forbidden_answer();         // 403: a request the proxy will not serve
ProxyAnswer busy_answer();              // 503: too many fetches at once
ProxyAnswer method_answer();            // 405: not GET, HEAD or POST
ProxyAnswer upload_type_answer();       // 415: a body that is not a form's
ProxyAnswer upload_too_large_answer();  // 413: a body over kProxyUploadLimit

}  // namespace ovix::host
