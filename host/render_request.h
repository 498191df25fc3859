// A render asked for by a fetch: the shell POSTs the page's HTML as the body to this path of its
// own origin, with the other arguments in the query, and gets the command's reply as the answer.
// The HTML then leaves the page as bytes, off the page's thread, instead of one JSON text built,
// parsed and copied there by the command channel.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "command_args.h"
#include "proxy_answer.h"

namespace ovix::host {

inline constexpr std::string_view kRenderRequestPath = "/page-render";
// The largest HTML taken; a decoded 20 MB page fits several times over.
inline constexpr std::size_t kRenderUploadLimit = 64 * 1024 * 1024;

// What the request says of itself, read from its headers and the view that sent it.
struct RenderRequestFacts {
    bool from_shell_page = false;  // the sending view shows the shell's page
    std::string_view origin;       // empty when absent
    std::string_view fetch_dest;
    std::string_view fetch_mode;
    std::string_view token;
    std::string_view method;
    std::optional<std::size_t> content_length;
};

// Why the request is refused, or nothing: only a script fetch of the shell's page carrying the
// run's token may POST, and at most kRenderUploadLimit bytes.
std::optional<ProxyAnswer> render_request_refusal(const RenderRequestFacts& facts);

// 413 with its reason, also for a body that turns out longer than it said.
ProxyAnswer render_upload_too_large_answer();

// The command's arguments: `html` from the body, `w`, `tab` and `seq` as numbers, `wholePixels`
// as a boolean, `mode` and `images` as text from the query, `fetch` set. A value that does not
// read as its type is passed on as text, so the command rejects it by name.
ArgObject render_request_args(std::string_view query, std::string html);

// The answer for the command's reply: 200 with the value as text; 409 `superseded` for a render
// a newer one replaced; 422 `render` with the reason for any other failure.
ProxyAnswer render_reply_answer(bool ok, std::string text);

}  // namespace ovix::host
