/*
 * Scans code points by index for the CSS readers. Trimming yields a view into the caller's text,
 * which must outlive it, while the UTF-8 converters return strings of their own. The skipping
 * functions stop at the text's size, whereas the character search reports a miss as npos.
 */
#include "css/css_text.h"

#include "unicode/unicode.h"

namespace ovix::css {

Text trim(Text text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_white_space(text[begin])) ++begin;
    while (end > begin && is_white_space(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string to_utf8(Text text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

std::string to_lower_utf8(Text text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_lower(out, c);
    return out;
}

std::size_t skip_white_space(Text text, std::size_t i) {
    while (i < text.size() && is_white_space(text[i])) ++i;
    return i;
}

bool comment_starts_at(Text text, std::size_t i) {
    return i + 1 < text.size() && text[i] == U'/' && text[i + 1] == U'*';
}

std::size_t skip_comment(Text text, std::size_t i) {
    std::size_t j = i + 2;
    while (j + 1 < text.size() && !(text[j] == U'*' && text[j + 1] == U'/')) ++j;
    return j + 2 < text.size() ? j + 2 : text.size();
}

std::size_t find_from(Text text, std::size_t from, char32_t c) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] == c) return i;
    return Text::npos;
}

}  // namespace ovix::css
