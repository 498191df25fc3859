/*
 * Builds the header lists of the origin's answers. Each builder picks a content type and ends in
 * with_common, which adds the policy, the ban on type sniffing and the cache rule. Embedded files
 * get the shell's policy, proxied bytes and messages the inert one.
 */
#include "response_headers.h"

#include "content_policy.h"

namespace ovix::host {
namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds only ASCII letters, so the result does not depend on the locale.
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

HeaderList with_common(HeaderList headers, std::string_view policy) {
    headers.emplace_back("Content-Security-Policy", std::string(policy));
    headers.emplace_back("X-Content-Type-Options", "nosniff");
    headers.emplace_back("Cache-Control", "no-cache");
    return headers;
}

}  // namespace

HeaderList asset_headers(std::string_view content_type) {
    return with_common({{"Content-Type", std::string(content_type)}}, content_security_policy());
}

HeaderList proxied_headers(std::optional<std::string_view> upstream_type,
                           std::string_view final_url) {
    // The upstream's type is never used as Content-Type: with nosniff, proxied HTML stays text in
    // the program's origin.
    HeaderList headers{{"Content-Type", "text/plain"}};
    if (upstream_type) headers.emplace_back("X-OvixSR-Content-Type", std::string(*upstream_type));
    bool plain = !final_url.empty();
    // One space, control character or non-ASCII byte drops the header whole; a line break inside a
    // value would end it early.
    for (const char c : final_url) plain = plain && c > ' ' && c < 0x7f;
    if (plain) headers.emplace_back("X-OvixSR-Final-Url", std::string(final_url));
    return with_common(std::move(headers), kInertContentPolicy);
}

HeaderList message_headers(std::optional<std::string_view> error_kind) {
    HeaderList headers{{"Content-Type", "text/plain; charset=utf-8"}};
    if (error_kind) headers.emplace_back("X-OvixSR-Error", std::string(*error_kind));
    return with_common(std::move(headers), kInertContentPolicy);
}

std::optional<std::string_view> header_value(const HeaderList& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        // The view points into `headers`, which must outlive it; of duplicates the first wins.
        if (same_ignoring_case(key, name)) return value;
    }
    return std::nullopt;
}

}  // namespace ovix::host
