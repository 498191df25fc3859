/*
 * Holds the rules by which a proxy request is judged: its target, token, fetch headers, method and
 * body type, and what becomes of it at a redirect. Apart from the token, made on first use and
 * then kept for the run, the functions depend only on their arguments.
 */
#include "proxy_request.h"

#include <random>

namespace ovix::host {
namespace {

// `prefix` must be lower case, since only the letters of `text` are folded, and only A to Z.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool is_proxy_target(std::string_view url) {
    return starts_with_ignoring_case(url, "http://") || starts_with_ignoring_case(url, "https://");
}

const std::string& proxy_session_token() {
    // The initialiser runs once, even when several threads ask first. 32 hex digits carry 4 bits
    // each, 128 in all.
    static const std::string token = [] {
        std::random_device random;
        static constexpr char kHex[] = "0123456789abcdef";
        std::string t;
        for (int i = 0; i < 32; ++i) t += kHex[random() % 16];
        return t;
    }();
    return token;
}

bool is_proxy_session_token(std::string_view given) {
    const std::string& token = proxy_session_token();
    if (given.size() != token.size()) return false;
    // Gathers the differences of all positions rather than stopping at the first, which would let
    // the time show how much matched.
    unsigned char differs = 0;
    for (std::size_t i = 0; i < token.size(); ++i)
        differs |= static_cast<unsigned char>(given[i] ^ token[i]);
    return differs == 0;
}

bool is_script_fetch(std::string_view dest, std::string_view mode) {
    return (dest.empty() || dest == "empty") &&
           (mode.empty() || mode == "cors" || mode == "same-origin");
}

bool is_followed_redirect(unsigned status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool is_proxied_method(std::string_view method) {
    return method == "GET" || method == "HEAD" || method == "POST";
}

bool is_form_content_type(std::string_view content_type) {
    // Parameters are cut off first: "Multipart/Form-Data; boundary=x" is compared as
    // "Multipart/Form-Data". Without a semicolon the whole value is used.
    const std::string_view essence = trimmed(content_type.substr(0, content_type.find(';')));
    for (std::string_view form :
         {"application/x-www-form-urlencoded", "multipart/form-data", "text/plain"}) {
        // Equal sizes turn the prefix test into a whole match, so "text/plainer" fails.
        if (essence.size() == form.size() && starts_with_ignoring_case(essence, form)) return true;
    }
    return false;
}

// The result may be a view of `method` itself, so the caller's text must outlive it.
std::string_view method_after_redirect(unsigned status, std::string_view method) {
    if ((status == 301 || status == 302) && method == "POST") return "GET";
    if (status == 303 && method != "HEAD") return "GET";
    return method;
}

}  // namespace ovix::host
