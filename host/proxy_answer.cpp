/*
 * Builds the proxy's own answers from a table of reasons, each with a status, a kind and a text
 * that may hold placeholders. A failed fetch is first mapped to its reason and then filled in with
 * host, port and detail; the refusals use their reason without such values.
 */
#include "proxy_answer.h"

#include "proxy_reasons.h"

namespace ovix::host {
namespace {

// An IPv6 address is shown in brackets, as in an address.
std::string shown_host(std::string_view host) {
    // A colon can only come from an IPv6 address here, so `host` must not include a port: "::1"
    // becomes "[::1]".
    const bool ipv6 = host.find(':') != std::string_view::npos;
    std::string shown;
    if (ipv6) shown += '[';
    shown.append(host);
    if (ipv6) shown += ']';
    return shown;
}

// The answer `r` with {host}, {port} and {detail} in its reason filled in.
ProxyAnswer answer_of(const ProxyReason& r, std::string_view host = {}, unsigned port = 0,
                      std::string_view detail = {}) {
    // Copies the text up to each placeholder, then its value, and moves on. With host "::1" and
    // port 8080, "{host}:{port}" becomes "[::1]:8080". Inserted values are not scanned, so braces
    // in `detail` stay as they are. An unknown name yields nothing, and an unclosed brace is kept
    // as text.
    ProxyAnswer answer{r.status, std::string(r.kind), {}};
    std::string_view rest = r.reason;
    for (std::size_t open; (open = rest.find('{')) != std::string_view::npos;) {
        const std::size_t close = rest.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view name = rest.substr(open + 1, close - open - 1);
        answer.reason.append(rest.substr(0, open));
        if (name == "host") answer.reason += shown_host(host);
        if (name == "port") answer.reason += std::to_string(port);
        if (name == "detail") answer.reason.append(detail);
        rest.remove_prefix(close + 1);
    }
    answer.reason.append(rest);
    return answer;
}

const ProxyReason& reason_of(ProxyFailure failure) {
    switch (failure) {
        case ProxyFailure::Refused:
            return kRefusedReason;
        case ProxyFailure::Dns:
            return kDnsReason;
        case ProxyFailure::Timeout:
            return kTimeoutReason;
        case ProxyFailure::Tls:
            return kTlsReason;
        case ProxyFailure::TooLarge:
            return kTooLargeReason;
        case ProxyFailure::Redirects:
            return kRedirectsReason;
        case ProxyFailure::Other:
            break;
    }
    return kOtherReason;
}

}  // namespace

ProxyAnswer failure_answer(ProxyFailure failure, std::string_view host, unsigned port,
                           std::string_view detail) {
    return answer_of(reason_of(failure), host, port, detail);
}

// The refusals pass no values, so {host} or {detail} in their reasons would come out empty and
// {port} as 0.
ProxyAnswer invalid_address_answer() {
    return answer_of(kInvalidReason);
}

ProxyAnswer forbidden_answer() {
    return answer_of(kForbiddenReason);
}

ProxyAnswer busy_answer() {
    return answer_of(kBusyReason);
}

ProxyAnswer method_answer() {
    return answer_of(kMethodReason);
}

ProxyAnswer upload_type_answer() {
    return answer_of(kUploadTypeReason);
}

ProxyAnswer upload_too_large_answer() {
    return answer_of(kUploadTooLargeReason);
}

}  // namespace ovix::host
