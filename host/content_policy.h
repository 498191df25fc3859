// The content security policy sent with every response of the program's own origin.
#pragma once

#include <string>
#include <string_view>

namespace ovix::host {

// The maker's web service, the one foreign origin that pages may contact.
inline constexpr std::string_view kServiceOrigin = "https://vantreo.example";
// The command channel's local http origin.
inline constexpr std::string_view kChannelOrigin = "http://ipc.localhost";

std::string content_security_policy();

}  // namespace ovix::host
