// The content security policies sent with the responses of the program's own origin.
#pragma once

#include <string>
#include <string_view>

namespace ovix::host {

// The maker's web service, the one foreign origin that pages may contact.
inline constexpr std::string_view kServiceOrigin = "https://vantreo.example";
// The command channel's local http origin.
inline constexpr std::string_view kChannelOrigin = "http://ipc.localhost";

// The shell's documents and scripts.
std::string content_security_policy();

// Everything that is not one of the shell's files (proxied answers, the program's own
// messages): never a document that runs anything, never framed.
inline constexpr std::string_view kInertContentPolicy =
    "sandbox; default-src 'none'; frame-ancestors 'none'";

}  // namespace ovix::host
