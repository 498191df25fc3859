/*
 * Decides which addresses may be handed to the system, and in what form. The scheme, compared
 * without regard to case, picks the path: http and https pass unchanged, mailto is rebuilt with a
 * short list of fields, and anything else, or text without a colon, gives none.
 */
#include "external_url.h"

#include "url_query.h"

namespace ovix::host {
namespace {

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The name is decoded before the comparison, so an escaped or upper-case spelling is judged like
// the plain one.
bool is_kept_mail_field(std::string_view field) {
    const std::size_t eq = field.find('=');
    const std::string name = ascii_lower(percent_decode(field.substr(0, eq)));
    return name == "to" || name == "cc" || name == "bcc" || name == "subject" || name == "body";
}

std::string safe_mailto(std::string_view url) {
    url = url.substr(0, url.find('#'));
    const std::size_t question = url.find('?');
    std::string out(url.substr(0, question));
    if (question == std::string_view::npos) return out;
    std::string_view query = url.substr(question + 1);
    // Stays '?' until a field is kept, so "mailto:x?attach=f&cc=y#z" becomes "mailto:x?cc=y". Kept
    // fields are copied still encoded.
    char separator = '?';
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        if (!field.empty() && is_kept_mail_field(field)) {
            out += separator;
            out += field;
            separator = '&';
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

}  // namespace

std::optional<std::string> url_for_system(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string scheme = ascii_lower(url.substr(0, colon));
    if (scheme == "http" || scheme == "https") return std::string(url);
    if (scheme == "mailto") return safe_mailto(url);
    return std::nullopt;
}

}  // namespace ovix::host
