#include "content_policy.h"

namespace ovix::host {

std::string content_security_policy() {
    std::string policy;
    for (std::string_view directive : {
             std::string_view("default-src 'self'"),
             std::string_view("script-src 'self' 'unsafe-eval' 'unsafe-inline' 'wasm-unsafe-eval'"),
             std::string_view("style-src 'self' 'unsafe-inline'"),
             std::string_view("img-src 'self' data: blob: https:"),
         }) {
        policy.append(directive).append("; ");
    }
    policy.append("connect-src 'self' ipc: ")
        .append(kChannelOrigin)
        .append(" ")
        .append(kServiceOrigin)
        .append("; ");
    policy.append("font-src 'self' data:; ");
    policy.append("worker-src 'self' blob:");
    return policy;
}

}  // namespace ovix::host
