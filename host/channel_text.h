// Text as the web view can take it through the command channel.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ovix::host {

// Well below where the channel fails (a little over 1 GiB of text is lost on the way), and far
// above any page the engine lays out.
inline constexpr std::size_t kChannelTextLimit = std::size_t{512} * 1024 * 1024;

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD (one per maximal subpart).
std::string to_valid_utf8(std::string text);

// A result document the page can take: valid UTF-8 and at most `limit` bytes, else the failure
// document with the engine's kPageTooLargeMessage.
std::string fit_for_channel(std::string document, std::size_t limit = kChannelTextLimit);

}  // namespace ovix::host
