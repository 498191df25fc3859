#include "content_policy.h"

namespace ovix::host {

std::string content_security_policy() {
    std::string policy;
    for (std::string_view directive : {
             std::string_view("default-src 'self'"),
             // No inline script and no eval: the shell's handlers live in its script files.
             std::string_view("script-src 'self' 'wasm-unsafe-eval'"),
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
    policy.append("worker-src 'self' blob:; ");
    // The shell is never shown inside a frame, not even one of its own.
    policy.append("frame-ancestors 'none'");
    return policy;
}

}  // namespace ovix::host
