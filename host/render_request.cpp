/*
 * Turns a posted render into the command's arguments, and the command's reply into an HTTP answer.
 * Refusal looks only at the facts of the request, so it can be decided before any of the body is
 * read. Query values that do not parse stay text for the command to reject, and the reply's text
 * picks the status. No state is kept between calls.
 */
#include "render_request.h"

#include <charconv>
#include <cmath>

#include "app_config.h"
#include "command_dispatcher.h"
#include "proxy_request.h"
#include "url_query.h"

namespace ovix::host {
namespace {

ArgValue number_or_text(std::string text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be one finite number: `480.5` passes, `12px` stops short of the end, and
    // `inf`, which from_chars accepts, fails isfinite.
    if (!text.empty() && error == std::errc() && at == end && std::isfinite(value))
        return ArgValue::from_number(value);
    return ArgValue::from_string(std::move(text));
}

ArgValue bool_or_text(std::string text) {
    if (text == "true" || text == "1") return ArgValue::from_bool(true);
    if (text == "false" || text == "0") return ArgValue::from_bool(false);
    return ArgValue::from_string(std::move(text));
}

}  // namespace

std::optional<ProxyAnswer> render_request_refusal(const RenderRequestFacts& facts) {
    // An empty origin stands for an absent header and passes; one that is present must equal
    // kOrigin.
    if (!facts.from_shell_page || (!facts.origin.empty() && facts.origin != kOrigin) ||
        !is_script_fetch(facts.fetch_dest, facts.fetch_mode) ||
        !is_proxy_session_token(facts.token)) {
        return ProxyAnswer{403, "forbidden", "只接受浏览器自身页面的排版请求"};
    }
    if (facts.method != "POST") return ProxyAnswer{405, "method", "排版请求只接受 POST"};
    // A length equal to the limit passes, and a request that states none cannot be judged here.
    if (facts.content_length && *facts.content_length > kRenderUploadLimit)
        return render_upload_too_large_answer();
    return std::nullopt;
}

ProxyAnswer render_upload_too_large_answer() {
    return {413, "upload-too-large", "页面过大（超过 64 MB），无法排版"};
}

ArgObject render_request_args(std::string_view query, std::string html) {
    ArgObject args;
    args.emplace("html", ArgValue::from_string(std::move(html)));
    args.emplace("fetch", ArgValue::from_bool(true));
    // A name absent from the query is left out, not sent as empty text.
    for (const char* name : {"w", "tab", "seq"})
        if (auto v = query_parameter(query, name)) args.emplace(name, number_or_text(*v));
    if (auto v = query_parameter(query, "wholePixels"))
        args.emplace("wholePixels", bool_or_text(*v));
    for (const char* name : {"mode", "images"})
        if (auto v = query_parameter(query, name)) args.emplace(name, ArgValue::from_string(*v));
    return args;
}

ProxyAnswer render_reply_answer(bool ok, std::string text) {
    if (ok) return {200, "", std::move(text)};
    // The reply carries no other mark of being replaced, so this exact text decides between 409
    // and 422.
    if (text == kRenderSuperseded) return {409, "superseded", std::move(text)};
    return {422, "render", std::move(text)};
}

}  // namespace ovix::host
