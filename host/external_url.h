// What the program hands to the system's default handler for an address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovix::host {

// The address as handed over, or nothing when it is not handed over at all. Only http:,
// https: and mailto: addresses go out; a mailto: address keeps only its to, cc, bcc, subject
// and body fields, so a page cannot make the mail program attach a local file.
std::optional<std::string> url_for_system(std::string_view url);

}  // namespace ovix::host
